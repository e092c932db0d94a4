/*
 * Attaches a callback to the log on construction and detaches it on destruction, keeping a copy of
 * each line that arrives in between for substring searches.
 */
#pragma once
// Records debug log lines for the lifetime of the recorder.
#include "engine/core/Log.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

class LogRecorder {
public:
    LogRecorder() {
        // The callback holds this object's address, so the recorder must not move; the deleted
        // copy operations also rule out moves.
        id_ = engine::Log::attach([this](std::string_view l) { lines.emplace_back(l); });
    }
    ~LogRecorder() { engine::Log::detach(id_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    bool contains(std::string_view part) const {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    // Counts matching lines, not occurrences: a line holding the text twice adds one.
    size_t count(std::string_view part) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(part) != std::string::npos;
        }));
    }

    std::vector<std::string> lines;

private:
    int id_;
};

} // namespace testsupport
