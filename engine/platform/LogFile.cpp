#include "engine/platform/LogFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

namespace engine {

std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path& dataDir) {
    std::filesystem::path path = dataDir / kFileName;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) > kRotateBytes && !ec)
        std::filesystem::rename(path, path.string() + ".1", ec);
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        Log::write("Log file ", path.string(), " cannot be opened (", std::strerror(errno), ")");
        return nullptr;
    }
    return std::unique_ptr<LogFile>(new LogFile(std::move(path), file));
}

LogFile::LogFile(std::filesystem::path path, std::FILE* file) : path_(std::move(path)), file_(file) {
    // A marker line so the runs appended to one file can be told apart.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char started[32];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &local);
    std::fprintf(file_, "--- zorvek %s started %s\n", ZORVEK_VERSION, started);
    std::fflush(file_);
    // Each line is flushed at once: the lines before a crash are the ones that matter.
    sink_ = Log::attach([file = file_](std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    });
}

LogFile::~LogFile() {
    Log::detach(sink_);
    std::fclose(file_);
}

} // namespace engine
