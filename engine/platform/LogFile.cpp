/*
 * Renames the last run's log, starts a new one and copies log lines into it until the LogFile is
 * destroyed. open() does the steps that can fail before the constructor attaches the sink, so its
 * error lines reach only sinks attached earlier.
 */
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
    if (std::filesystem::exists(path, ec)) {
        // A failed rename does not stop the run: the fopen below then empties the old log.
        std::filesystem::rename(path, dataDir / kPreviousFileName, ec);
        if (ec)
            Log::write("Log file ", path.string(), " cannot be kept as ", kPreviousFileName, " (",
                       ec.message(), ")");
    }
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        Log::write("Log file ", path.string(), " cannot be opened (", std::strerror(errno), ")");
        return nullptr;
    }
    return std::unique_ptr<LogFile>(new LogFile(std::move(path), file));
}

LogFile::LogFile(std::filesystem::path path, std::FILE* file) : path_(std::move(path)), file_(file) {
    // The first line says which build wrote the file and when.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char started[32];
    std::strftime(started, sizeof started, "%Y-%m-%d %H:%M:%S", &local);
    // Written before the sink is attached, so it precedes every logged line.
    std::fprintf(file_, "%s--- zorvek %s started %s\n", Log::timeStamp(Log::secondsSinceStart()).c_str(),
                 ZORVEK_VERSION, started);
    std::fflush(file_);
    // Each line is flushed at once: the lines before a crash are the ones that matter.
    sink_ = Log::attach([file = file_](std::string_view line) {
        const std::string stamp = Log::timeStamp(Log::secondsSinceStart());
        std::fwrite(stamp.data(), 1, stamp.size(), file);
        // Written by length, since a string_view need not end in a null.
        std::fwrite(line.data(), 1, line.size(), file);
        std::fputc('\n', file);
        std::fflush(file);
    });
}

LogFile::~LogFile() {
    // Detached first, because the sink holds the raw file pointer and must not write after fclose.
    Log::detach(sink_);
    std::fclose(file_);
}

} // namespace engine
