#pragma once
// The log's file: every log line, each stamped with the seconds since start, is written to
// zorvek.log in the data directory while a LogFile is open. Each run starts a fresh file; the
// previous run's is kept as zorvek.log.1, so the folder holds the current and the last run only.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

namespace engine {

class LogFile {
public:
    static constexpr std::string_view kFileName = "zorvek.log";
    static constexpr std::string_view kPreviousFileName = "zorvek.log.1";

    // Moves the last run's zorvek.log to zorvek.log.1 (replacing the one before), opens a fresh
    // zorvek.log in `dataDir` and attaches it to the log. None (after one line on the other
    // sinks) when the file cannot be opened.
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
