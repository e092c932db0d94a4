// A game is filed under the level of the scene it is played in: the game's executable plays
// autopilot games with --scene and --save on a data folder of the test's own, and the store is read
// back after each. A locked level opened by name keeps its own record while the player's level
// stays; a saved level that names no level is level 1. Delivery stars are paid once per level.
#include "engine/platform/SettingsStore.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

struct Game {
    int score = -1;
    int deliveries = -1;
    std::string output;
};

// One autopilot game of the executable on `dir`, its JSON line read.
Game play(const std::filesystem::path& dir, const std::string& scene, int seed) {
    const std::string cmd = "ZORVEK_DATA_DIR='" + dir.string() + "' ALSOFT_DRIVERS=null " + ZORVEK_EXE +
                            " --headless --autopilot --save --no-analytics --ads off --scene " + scene +
                            " --seed " + std::to_string(seed) + " 2>&1";
    Game g;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return g;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        g.output.append(buf, n);
    if (pclose(pipe) != 0) return g;
    // The game's line: {"level":"2","seed":3,"score":255,"deliveries":6,...}
    auto number = [&](const std::string& key) {
        const size_t at = g.output.find("\"" + key + "\":");
        return at == std::string::npos ? -1 : std::atoi(g.output.c_str() + at + key.size() + 3);
    };
    g.score = number("score");
    g.deliveries = number("deliveries");
    return g;
}

// The store as the next launch finds it.
struct Stored {
    std::optional<int> xp, levelID;
    std::optional<nlohmann::json> level1, level2, level9;
};

Stored read(const std::filesystem::path& dir) {
    engine::SettingsStore store(dir / engine::SettingsStore::kFileName);
    auto record = [&](const char* key) -> std::optional<nlohmann::json> {
        if (auto t = store.getText(key)) return nlohmann::json::parse(*t);
        return std::nullopt;
    };
    return {store.getInt("XP"), store.getInt("LevelID"), record("Level1"), record("Level2"),
            record("Level9")};
}

// The XP a game in a level pays: its score, and each delivery star the level had not earned yet.
int paid(const Game& g, const nlohmann::json& before) {
    int xp = g.score;
    const char* stars[3] = {"Delivery1", "Delivery2", "Delivery3"};
    const int need[3] = {3, 5, 7}, bonus[3] = {1000, 3000, 5000};
    for (int i = 0; i < 3; ++i)
        if (g.deliveries >= need[i] && !(before.is_object() && before.value(stars[i], false))) xp += bonus[i];
    return xp;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(SceneFiling, a_locked_level_opened_by_name_records_under_its_own_number_and_pays_its_stars_once) {
    testsupport::ScratchDir dir;
    {
        engine::SettingsStore store(dir.path() / engine::SettingsStore::kFileName);
        store.setInt("LevelID", 1);
        store.flush();
    }
    const Game first = play(dir.path(), "2", 3);
    ASSERT_GE(first.deliveries, 3) << first.output;
    EXPECT_EQ(count(first.output,
                    "Level 2 is locked: it is played and recorded as level 2, and the current level stays 1"),
              1u)
        << first.output;
    const Stored afterFirst = read(dir.path());
    EXPECT_EQ(afterFirst.levelID, 1) << "the player's level stays";
    EXPECT_FALSE(afterFirst.level1) << "level 1 was not played";
    ASSERT_TRUE(afterFirst.level2);
    EXPECT_EQ((*afterFirst.level2)["LevelId"], 2);
    EXPECT_EQ((*afterFirst.level2)["HighScore"], first.score);
    EXPECT_EQ((*afterFirst.level2)["DeliveriesMade"], first.deliveries);
    EXPECT_EQ((*afterFirst.level2)["Delivery1"], true);
    EXPECT_EQ(afterFirst.xp, paid(first, nullptr));

    // The next game on level 2 reads its record back: no star is paid twice.
    const Game second = play(dir.path(), "2", 4);
    ASSERT_GE(second.score, 0) << second.output;
    const Stored afterSecond = read(dir.path());
    ASSERT_TRUE(afterSecond.level2);
    EXPECT_EQ((*afterSecond.level2)["DeliveriesMade"], first.deliveries + second.deliveries);
    EXPECT_EQ(afterSecond.xp, *afterFirst.xp + paid(second, *afterFirst.level2));
    EXPECT_EQ(afterSecond.levelID, 1);
}

TEST(SceneFiling, a_saved_level_that_names_no_level_is_level_one_and_its_stars_are_not_paid_again) {
    testsupport::ScratchDir dir;
    nlohmann::ordered_json level1 = {{"LevelId", 1},
                                     {"Delivery1", true},
                                     {"Delivery2", true},
                                     {"Delivery3", true},
                                     {"BlueRace", false},
                                     {"YellowRace", false},
                                     {"PurpleRace", false},
                                     {"Letters", false},
                                     {"Ballons", nlohmann::json::array()},
                                     {"SecretItems", nlohmann::json::array()},
                                     {"TimesPlayed", 0},
                                     {"DeliveriesMade", 12},
                                     {"HighScore", 1}};
    for (int i = 1; i <= 50; ++i)
        level1["Ballons"].push_back({{"type", 0}, {"id", i}, {"collected", false}});
    {
        engine::SettingsStore store(dir.path() / engine::SettingsStore::kFileName);
        store.setInt("LevelID", 9);
        store.setInt("XP", 9000);
        store.setText("Level1", level1.dump());
        store.flush();
    }
    const Game g = play(dir.path(), "1", 11);
    ASSERT_GE(g.deliveries, 3) << g.output;
    EXPECT_EQ(count(g.output, "the saved level 9 has no scene; starting level 1 instead"), 1u) << g.output;
    const Stored after = read(dir.path());
    EXPECT_FALSE(after.level9) << "no record for a level that is not there";
    EXPECT_EQ(after.levelID, 1);
    ASSERT_TRUE(after.level1);
    EXPECT_EQ((*after.level1)["DeliveriesMade"], 12 + g.deliveries);
    EXPECT_EQ((*after.level1)["HighScore"], g.score);
    EXPECT_EQ(after.xp, 9000 + g.score) << "the stars of level 1 were earned before";
}

} // namespace
