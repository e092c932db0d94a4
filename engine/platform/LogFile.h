#pragma once
// The debug log's file: every log line is appended to zorvek.log in the data directory while a
// LogFile is open.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class LogFile {
public:
    static constexpr std::string_view kFileName = "zorvek.log";
    // A log that has grown past this size is moved to zorvek.log.1 when the next run opens it,
    // so the file never grows without bound; the run before stays readable there.
    static constexpr std::uintmax_t kRotateBytes = 4u << 20;

    // Opens zorvek.log in `dataDir` for appending and attaches it to the log. None (after one
    // line on the other sinks) when the file cannot be opened.
    static std::unique_ptr<LogFile> open(const std::filesystem::path& dataDir);
    // Detaches from the log and closes the file.
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    LogFile(std::filesystem::path path, std::FILE* file);

    std::filesystem::path path_;
    std::FILE* file_;
    int sink_ = 0;
};

} // namespace engine
