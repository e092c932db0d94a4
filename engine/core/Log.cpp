/*
 * Sends a line to stderr when its level is high enough, then to the attached sinks in the order
 * they were attached. Sinks, stderr switch and start time share one static.
 */
#include "engine/core/Log.h"

#include <chrono>
#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Sinks {
    std::vector<std::pair<int, Log::LevelSink>> list;
    int nextId = 1;
    bool toStderr = true;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};
Sinks& sinks() {
    static Sinks s;
    return s;
}
// The clock starts with the program, not with its first line.
[[maybe_unused]] const bool startClock = (sinks(), true);
} // namespace

void Log::line(std::string_view text, Level level) {
    Sinks& s = sinks();
    if (s.toStderr && level >= Level::Warning) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Walks the live list, so a sink must not attach or detach during its call.
    for (auto& [id, sink] : s.list)
        sink(level, text);
}

int Log::attach(Sink sink) {
    return attach(LevelSink([sink = std::move(sink)](Level, std::string_view text) { sink(text); }));
}

int Log::attach(LevelSink sink) {
    Sinks& s = sinks();
    // Ids are not reused, so a stale one cannot detach a later sink.
    int id = s.nextId++;
    s.list.emplace_back(id, std::move(sink));
    return id;
}

void Log::detach(int id) {
    auto& list = sinks().list;
    std::erase_if(list, [id](const auto& e) { return e.first == id; });
}

void Log::setStderr(bool on) {
    sinks().toStderr = on;
}

double Log::secondsSinceStart() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - sinks().start).count();
}

std::string Log::timeStamp(double seconds) {
    char text[32];
    // Stamps stay aligned up to 99999.999 seconds; beyond that the field widens.
    std::snprintf(text, sizeof text, "[%9.3f] ", seconds);
    return text;
}

} // namespace engine
