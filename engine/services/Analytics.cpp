/*
 * Holds the one analytics service of the process and a file-based service that appends each event
 * as a line of JSON. Callers reach whichever service is installed through instance, and a
 * do-nothing one fills the place when there is none. After its first failed write the file service
 * stays silent.
 */
#include "engine/services/Analytics.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

class NoAnalytics final : public Analytics {
public:
    void logEvent(std::string_view, std::string_view, const Value&) override {}
};

std::unique_ptr<Analytics>& installed() {
    // Built on first use and never left null, so instance can dereference it without a check.
    static std::unique_ptr<Analytics> service = std::make_unique<NoAnalytics>();
    return service;
}

// Now, in UTC, to the second: 2026-05-01T12:00:00Z.
std::string utcNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

} // namespace

Analytics& Analytics::instance() {
    return *installed();
}

void Analytics::use(std::unique_ptr<Analytics> service) {
    installed() = service ? std::move(service) : std::make_unique<NoAnalytics>();
}

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : file_(std::move(file)) {}

void LocalAnalytics::logEvent(std::string_view name, std::string_view parameter, const Value& value) {
    if (failed_) return;
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Each alternative keeps its own JSON type: the integer 5 is written as 5, the text as "5".
    std::visit([&](const auto& v) { params[std::string(parameter)] = v; }, value);
    const nlohmann::ordered_json line = {{"time", utcNow()}, {"name", std::string(name)}, {"params", params}};
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    if (out) out << line.dump() << '\n';
    // Pushes the buffered line out now, so that a failed write shows in the stream's state before
    // the test below.
    if (out) out.flush();
    if (!out) {
        failed_ = true;
        Log::write("analytics: cannot write ", file_.string(), " (", std::strerror(errno),
                   "); this run's events are not recorded");
    }
}

} // namespace engine
