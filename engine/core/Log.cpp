#include "engine/core/Log.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace engine {
namespace {
struct Sinks {
    std::vector<std::pair<int, Log::Sink>> list;
    int nextId = 1;
    bool toStderr = true;
};
Sinks& sinks() {
    static Sinks s;
    return s;
}
} // namespace

void Log::line(std::string_view text) {
    Sinks& s = sinks();
    if (s.toStderr) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    for (auto& [id, sink] : s.list)
        sink(text);
}

int Log::attach(Sink sink) {
    Sinks& s = sinks();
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

} // namespace engine
