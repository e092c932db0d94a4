// The local analytics: one JSON line per event in a file, UTC time, name and the one parameter;
// a file that cannot be written is reported once and the game goes on.
#include "engine/services/Analytics.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Analytics;
using engine::LocalAnalytics;

// 2026-05-01T12:00:00Z
bool isUtcStamp(const std::string& t) {
    const std::string form = "dddd-dd-ddTdd:dd:ddZ";
    if (t.size() != form.size()) return false;
    for (size_t i = 0; i < t.size(); ++i)
        if (form[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(t[i])) : t[i] != form[i]) return false;
    return true;
}

TEST(LocalAnalytics, appends_one_line_per_event_with_utc_time_name_and_parameter) {
    testsupport::ScratchDir dir;
    LocalAnalytics a(dir / LocalAnalytics::kFileName);
    a.logEvent("Level_Played", "Level", std::string("2"));
    a.logEvent("Score", "points", int64_t{1250});
    const auto lines = testsupport::linesOf(dir / LocalAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 2u);
    // Members in this order: time, name, params.
    const auto first = nlohmann::ordered_json::parse(lines[0]);
    ASSERT_EQ(first.size(), 3u);
    auto member = first.begin();
    EXPECT_EQ(member.key(), "time");
    EXPECT_TRUE(isUtcStamp(member.value().get<std::string>())) << lines[0];
    EXPECT_EQ((++member).key(), "name");
    EXPECT_EQ(lines[0].substr(lines[0].find(",\"name\"")),
              R"(,"name":"Level_Played","params":{"Level":"2"}})");
    const auto second = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(second["name"], "Score");
    EXPECT_EQ(second["params"]["points"], 1250);
    // A second run appends to the same file.
    LocalAnalytics again(dir / LocalAnalytics::kFileName);
    again.logEvent("Level_Played", "Level", std::string("1"));
    EXPECT_EQ(testsupport::linesOf(dir / LocalAnalytics::kFileName).size(), 3u);
}

TEST(LocalAnalytics, names_and_values_are_written_as_json_whatever_they_hold) {
    testsupport::ScratchDir dir;
    LocalAnalytics a(dir / LocalAnalytics::kFileName);
    a.logEvent("odd \"name\"\n", "line\tbreak", std::string("a\"b\\c\n"));
    const auto lines = testsupport::linesOf(dir / LocalAnalytics::kFileName);
    ASSERT_EQ(lines.size(), 1u);
    const auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["name"], "odd \"name\"\n");
    EXPECT_EQ(j["params"]["line\tbreak"], "a\"b\\c\n");
}

TEST(LocalAnalytics, a_file_that_cannot_be_written_is_reported_once_and_nothing_stops) {
    testsupport::ScratchDir dir;
    // A folder that is a plain file: no one, not even an administrator, can write below it.
    std::ofstream(dir / "data") << "not a folder";
    testsupport::LogRecorder log;
    LocalAnalytics a(dir / "data" / LocalAnalytics::kFileName);
    for (int i = 0; i < 5; ++i)
        a.logEvent("Level_Played", "Level", std::string("1"));
    EXPECT_EQ(log.count("analytics: cannot write"), 1u);
}

TEST(Analytics, the_process_service_is_silent_until_one_is_installed) {
    testsupport::ScratchDir dir;
    Analytics::use(nullptr);
    Analytics::instance().logEvent("Level_Played", "Level", std::string("1"));
    Analytics::use(std::make_unique<LocalAnalytics>(dir / LocalAnalytics::kFileName));
    Analytics::instance().logEvent("Level_Played", "Level", std::string("1"));
    Analytics::use(nullptr);
    EXPECT_EQ(testsupport::linesOf(dir / LocalAnalytics::kFileName).size(), 1u);
}

} // namespace
