#pragma once
// The analytics service: the game logs an event with one named parameter, and whatever service is in
// use records it. The local one appends a JSON line per event to a file in the player's data folder
// and sends nothing anywhere; a phone build plugs its SDK in behind the same interface.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class Analytics {
public:
    using Value = std::variant<int64_t, std::string>;

    virtual ~Analytics() = default;
    virtual void logEvent(std::string_view name, std::string_view parameter, const Value& value) = 0;

    // The process's service; until one is installed, events go nowhere.
    static Analytics& instance();
    // Installs a service (nullptr: events go nowhere again).
    static void use(std::unique_ptr<Analytics> service);
};

// One line per event, {"time":"2026-05-01T12:00:00Z","name":"Level_Played","params":{"Level":1}},
// appended to a file. A file that cannot be written is reported once in the log; the events of
// the run are then dropped and the game plays on.
class LocalAnalytics final : public Analytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit LocalAnalytics(std::filesystem::path file);
    void logEvent(std::string_view name, std::string_view parameter, const Value& value) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    bool failed_ = false;
};

} // namespace engine
