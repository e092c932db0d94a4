#include "engine/core/Log.h"

#include <algorithm>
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

namespace {

// A line fit for a terminal and a log file: control characters other than line breaks and tabs
// written as \xNN (an escape sequence in a name could drive the terminal), and at most
// Log::kMaxLineBytes bytes, a longer line ending with how long it was.
bool needsCare(std::string_view text) {
    if (text.size() > Log::kMaxLineBytes) return true;
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) return true;
    return false;
}

std::string madeSafe(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t shown = std::min(text.size(), Log::kMaxLineBytes);
    out.reserve(shown + 32);
    for (unsigned char c : text.substr(0, shown)) {
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (text.size() > shown) out += "… (line cut, " + std::to_string(text.size()) + " bytes)";
    return out;
}

} // namespace

void Log::line(std::string_view raw, Level level) {
    std::string safe;
    if (needsCare(raw)) safe = madeSafe(raw);
    const std::string_view text = safe.empty() ? raw : std::string_view(safe);
    Sinks& s = sinks();
    if (s.toStderr && level >= Level::Warning) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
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
