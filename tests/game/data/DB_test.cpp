/*
 * Checks how DB fills its static members from the settings store and writes them back, from a
 * first start through round trips to damaged values, missing resources and stores that are
 * replaced or read-only. The usual path is Load, change members, Save, relaunch, Load again and
 * compare. Records are compared as their RecordJson text, so one string comparison covers a whole
 * record with its lists. DB's members are shared by the whole process, so tests work on a
 * ScratchProgress and take copies of what they expect before the next relaunch or Load replaces
 * it. Damage is written with SQLite straight into the store's file.
 */
#include "game/data/DB.h"

#include "engine/platform/LocalClock.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "game/data/DateTimeText.h"
#include "game/data/RecordJson.h"
#include "tests/support/FileLimits.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchProgress.h"
#include "tests/support/ScratchResources.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <set>

namespace {

using namespace Assets::Data;
using namespace std::chrono;
namespace fs = std::filesystem;
using testsupport::LogRecorder;
using testsupport::ScratchProgress;

// Compared character by character with what RecordJson writes, so the order of the members and the
// lack of spaces matter as much as the values. Level 1 is open from the start; levels 2 and 3 wait
// for 5000 and 20000 XP.
constexpr const char* kDefaultLocks =
    R"([{"LevelId":1,"Locked":false,"isNewUnlock":false,"XPtoUnlock":0},)"
    R"({"LevelId":2,"Locked":true,"isNewUnlock":false,"XPtoUnlock":5000},)"
    R"({"LevelId":3,"Locked":true,"isNewUnlock":false,"XPtoUnlock":20000}])";

// Binary mode keeps every byte as it is, which the byte-for-byte comparison of the store file
// relies on. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped colour-set resource, as one line without its final line break.
std::string shippedColorSets() {
    // Read from the source assets and not through TextResources, so the expected text stays the
    // shipped one even while a test has put scratch resources in place.
    std::string text = readFile(fs::path(ZORVEK_SOURCE_ASSETS) / "Resources" / "birdcolors.json");
    // Strips any mix of line endings: "]\r\n" loses two characters, "]" none. The empty check has
    // to come first, because back() on an empty string is undefined.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// The JSON of a fresh level record: 50 balloons and 3 secret items, nothing collected.
std::string freshLevelText(int level) {
    // Numbers the items from 1 and puts a comma before each one but the first, so items(3) holds
    // ids 1, 2 and 3 and items(0) would be "[]".
    auto items = [](int n) {
        std::string s = "[";
        for (int i = 1; i <= n; ++i)
            s += (i > 1 ? "," : "") + std::string(R"({"type":0,"id":)") + std::to_string(i) +
                 R"(,"collected":false})";
        return s + "]";
    };
    // Spells out the members in the order RecordJson writes them. A member added to the level
    // record has to be added here at the same place, or every test that compares level text fails.
    return R"({"LevelId":)" + std::to_string(level) +
           R"(,"Delivery1":false,"Delivery2":false,"Delivery3":false,"BlueRace":false,"YellowRace":false,)"
           R"("PurpleRace":false,"Letters":false,"Ballons":)" +
           items(50) + R"(,"SecretItems":)" + items(3) +
           R"(,"TimesPlayed":0,"DeliveriesMade":0,"HighScore":0,"BalloonLayout":null})";
}

// Lists the keys through a connection of its own, so it sees what is in the file and not what the
// game's store may hold in memory. The result is also empty when the file cannot be opened or has
// no settings table.
std::set<std::string> storedKeys(const fs::path& file) {
    sqlite3* db = nullptr;
    std::set<std::string> keys;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key FROM settings", -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                keys.emplace(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        // The statement is still null if the prepare failed, which sqlite3_finalize accepts as a
        // no-op.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return keys;
}

// Runs first in its own process under ctest: nothing has touched DB yet.
TEST(DBInitial, members_start_with_their_initial_values) {
    EXPECT_FALSE(DB::currentlevel);
    EXPECT_EQ(DB::currentLevelID, 1);
    EXPECT_EQ(DB::XP, 0);
    EXPECT_TRUE(DB::sound);
    EXPECT_EQ(DB::music, 0.5f);
    EXPECT_TRUE(DB::ivert);
    EXPECT_FALSE(DB::ihorz);
    EXPECT_EQ(DB::GOAds, 1);
    // The zero date, 1 January of year 1. A Save before any Load writes it as "01/01/0001
    // 00:00:00", whereas Load on an empty store replaces it with the current time.
    EXPECT_EQ(DB::lastAd, local_days{year{1} / 1 / 1});
    EXPECT_FALSE(DB::levelLocks);
    EXPECT_FALSE(DB::birdColors);
    EXPECT_FALSE(DB::currentColor);
    EXPECT_EQ(DB::TutDone, 0);
}

// GoogleTest builds a new fixture object for each test, so every DBTest begins with its own
// scratch store and no progress in it.
class DBTest : public testing::Test {
protected:
    ScratchProgress progress;
};

TEST_F(DBTest, a_first_start_gives_the_first_start_values_and_writes_nothing) {
    // The default of lastAd is the clock at the moment of loading, which cannot be known in
    // advance. The times taken on both sides of Load bracket it instead.
    local_seconds before = engine::LocalClock::now();
    LogRecorder log;
    DB::Load();
    local_seconds after = engine::LocalClock::now();
    // front() on an empty list would be undefined, but GoogleTest evaluates the streamed message
    // only when the expectation fails, and then there is a line to show.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    EXPECT_EQ(DB::TutDone, 0);
    EXPECT_EQ(DB::XP, 0);
    EXPECT_EQ(DB::currentLevelID, 1);
    EXPECT_EQ(DB::GOAds, 1);
    EXPECT_GE(DB::lastAd, before);
    EXPECT_LE(DB::lastAd, after);
    EXPECT_EQ(RecordJson::write(DB::levelLocks), kDefaultLocks);
    ASSERT_TRUE(DB::currentlevel);
    EXPECT_EQ(RecordJson::write(DB::currentlevel), freshLevelText(1));
    ASSERT_EQ(DB::currentlevel->Ballons->size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ((*DB::currentlevel->Ballons)[i]->id, i + 1);
    EXPECT_EQ(RecordJson::write(DB::birdColors), shippedColorSets());
    ASSERT_TRUE(DB::currentColor);
    EXPECT_EQ(DB::currentColor, DB::birdColors->front()) << "set 1 is the very item of the list";
    EXPECT_EQ(DB::currentColor->Id, 1);
    EXPECT_TRUE(storedKeys(progress.file()).empty());
}

TEST_F(DBTest, save_after_a_first_start_stores_every_key_exactly) {
    DB::Load();
    // Taken before the relaunch, because this value came from the clock and could not be worked
    // out again afterwards.
    const local_seconds savedAd = DB::lastAd;
    DB::Save();
    progress.relaunch();
    engine::SettingsStore& s = progress.store();
    EXPECT_EQ(s.getText("LevelLocks"), kDefaultLocks);
    EXPECT_EQ(s.getText("Level1"), freshLevelText(1));
    EXPECT_EQ(s.getText("BirdColors"), shippedColorSets());
    std::string sets = shippedColorSets();
    // Cuts the first object out of the list. Position 1 skips the "[", and the index of the first
    // "}" serves as the length: with the brace at index 9, nine characters from index 1 end
    // exactly on it. This holds because a colour set has no objects nested inside.
    EXPECT_EQ(s.getText("BirdColor"), sets.substr(1, sets.find('}'))) << "set 1, the first of the list";
    EXPECT_EQ(s.getInt("TutDone"), 0);
    EXPECT_EQ(s.getInt("XP"), 0);
    EXPECT_EQ(s.getInt("LevelID"), 1);
    EXPECT_EQ(s.getInt("GoAds"), 1);
    EXPECT_EQ(s.getText("lastAd"), DateTimeText::write(savedAd));
    // Compares the whole set, so a key that is stored in addition fails the test just as a missing
    // one does.
    EXPECT_EQ(storedKeys(progress.file()),
              (std::set<std::string>{"BirdColor", "BirdColors", "GoAds", "Level1", "LevelID", "LevelLocks",
                                     "TutDone", "XP", "lastAd"}))
        << "the player's options are never stored";
}

TEST_F(DBTest, a_saved_game_loads_back_member_by_member) {
    DB::Load();
    DB::TutDone = 1;
    DB::XP = 23456;
    DB::GOAds = 4;
    DB::lastAd = local_days{year{2025} / 3 / 14} + hours{17} + minutes{30} + seconds{5};
    DB::currentlevel->Delivery1 = true;
    DB::currentlevel->PurpleRace = true;
    DB::currentlevel->HighScore = 1440;
    (*DB::currentlevel->Ballons)[7]->collected = true;
    (*DB::levelLocks)[1]->Locked = false;
    (*DB::levelLocks)[1]->isNewUnlock = true;
    (*DB::birdColors)[2]->locked = false;
    // The choice is the very item of the list here. Save writes it under a key of its own, so
    // after the next Load it equals the list's item in content but is a separate object.
    DB::currentColor = (*DB::birdColors)[2];
    // The texts are made before Save and the relaunch, since the Load that follows puts new
    // records in the place of these.
    const std::string level = RecordJson::write(DB::currentlevel);
    const std::string locks = RecordJson::write(DB::levelLocks);
    const std::string sets = RecordJson::write(DB::birdColors);
    const std::string chosen = RecordJson::write(DB::currentColor);
    const local_seconds lastAd = DB::lastAd;
    // The options are moved away from their initial values on purpose. Finding the initial values
    // again after the relaunch shows that Save did not store them.
    DB::sound = false;
    DB::music = 0.1f;
    DB::ivert = false;
    DB::ihorz = true;
    DB::Save();

    progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::TutDone, 1);
    EXPECT_EQ(DB::XP, 23456);
    EXPECT_EQ(DB::currentLevelID, 1);
    EXPECT_EQ(DB::GOAds, 4);
    EXPECT_EQ(DB::lastAd, lastAd) << "to the second";
    EXPECT_EQ(RecordJson::write(DB::currentlevel), level);
    EXPECT_EQ(RecordJson::write(DB::levelLocks), locks);
    EXPECT_EQ(RecordJson::write(DB::birdColors), sets);
    EXPECT_EQ(RecordJson::write(DB::currentColor), chosen);
    EXPECT_NE(DB::currentColor, (*DB::birdColors)[2]) << "the stored choice is a record of its own";
    EXPECT_TRUE(DB::sound);
    EXPECT_EQ(DB::music, 0.5f);
    EXPECT_TRUE(DB::ivert);
    EXPECT_FALSE(DB::ihorz);
}

TEST_F(DBTest, later_launches_no_longer_read_the_colour_set_resource) {
    DB::Load();
    DB::Save();
    // From here on the resource offers a single black set. If Load still read it although the
    // store holds a list, the comparison below would see one set instead of the shipped ones.
    testsupport::ScratchResources resources;
    resources.put("birdcolors", R"([{"Id":1,"body":"000000","xp":0,"locked":false}])");
    progress.relaunch();
    DB::Load();
    EXPECT_EQ(RecordJson::write(DB::birdColors), shippedColorSets());
}

TEST_F(DBTest, a_stored_null_colour_set_makes_set_1_current) {
    DB::Load();
    // An empty pointer is stored as the text "null", so the key exists and the next Load meets a
    // null record rather than a missing one.
    DB::currentColor.reset();
    DB::Save();
    EXPECT_EQ(progress.store().getText("BirdColor"), "null");
    progress.relaunch();
    DB::Load();
    ASSERT_TRUE(DB::currentColor);
    EXPECT_EQ(DB::currentColor, DB::birdColors->front());
    EXPECT_EQ(DB::currentColor->Id, 1);
}

TEST_F(DBTest, picking_a_new_level_gives_a_fresh_record_stored_at_the_next_save) {
    DB::Load();
    DB::currentlevel->HighScore = 300;
    DB::Save();

    // LoadLevels fetches the record of whatever currentLevelID says, so the number has to be set
    // first. The stored LevelID stays 1 until a Save, which is why the relaunch below comes back
    // to level 1.
    DB::currentLevelID = 3;
    DB::LoadLevels();
    EXPECT_EQ(RecordJson::write(DB::currentlevel), freshLevelText(3));
    EXPECT_FALSE(progress.store().has("Level3")) << "nothing is written when a level is picked";
    EXPECT_EQ(progress.store().getInt("LevelID"), 1);

    progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::currentLevelID, 1) << "a pick without a save starts on the saved level";
    EXPECT_EQ(DB::currentlevel->HighScore, 300);

    // Goes to level 3 again, this time with a Save, and then back. The score of 300 must come from
    // the stored Level1 record, which saving level 3 has to leave untouched.
    DB::currentLevelID = 3;
    DB::LoadLevels();
    DB::Save();
    EXPECT_EQ(progress.store().getText("Level3"), freshLevelText(3));
    DB::currentLevelID = 1;
    DB::LoadLevels();
    EXPECT_EQ(DB::currentlevel->HighScore, 300) << "each level keeps its own record";
}

TEST_F(DBTest, save_before_any_load_writes_null_for_every_missing_record) {
    // The record pointers are still empty here. The store ends up with every key present but the
    // records null, and the Load below must treat those like a first start while it keeps the
    // date, which is a valid value.
    DB::Save();
    engine::SettingsStore& s = progress.store();
    for (const char* key : {"Level1", "LevelLocks", "BirdColors", "BirdColor"})
        EXPECT_EQ(s.getText(key), "null") << key;
    EXPECT_EQ(s.getText("lastAd"), "01/01/0001 00:00:00");
    progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::lastAd, local_days{year{1} / 1 / 1}) << "the zero date is a date like any other";
    EXPECT_EQ(RecordJson::write(DB::levelLocks), kDefaultLocks);
    EXPECT_EQ(RecordJson::write(DB::currentlevel), freshLevelText(1));
    ASSERT_TRUE(DB::currentColor);
    EXPECT_EQ(DB::currentColor->Id, 1);
}

TEST_F(DBTest, last_ad_round_trips_to_the_second_and_reads_iso_8601) {
    DB::Load();
    const local_seconds t = local_days{year{2031} / 7 / 4} + hours{23} + minutes{1} + seconds{59};
    DB::lastAd = t;
    DB::Save();
    EXPECT_EQ(progress.store().getText("lastAd"), "07/04/2031 23:01:59");
    progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::lastAd, t);

    // The fraction is cut off, not rounded: 23:01:59.75 loads as 23:01:59, while rounding would
    // give 23:02:00. Load is called without a relaunch here and reads the store anew all the same.
    progress.store().setText("lastAd", "2031-07-04T23:01:59.75");
    DB::Load();
    EXPECT_EQ(DB::lastAd, t);
}

TEST(DBItems, newCIs_numbers_new_items_from_1) {
    // Zero and negative counts, down to the smallest int32_t, must give an empty list.
    for (int32_t count : {50, 3, 1, 0, -1, std::numeric_limits<int32_t>::min()}) {
        SCOPED_TRACE(count);
        std::vector<std::shared_ptr<CollectItem>> items = DB::newCIs(count);
        // The maximum is taken while the count is still signed. Cast first, -1 would become a huge
        // size_t.
        ASSERT_EQ(items.size(), static_cast<size_t>(std::max(count, 0)));
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->id, static_cast<int32_t>(i + 1));
            EXPECT_EQ(items[i]->type, 0);
            EXPECT_FALSE(items[i]->collected);
        }
    }
}

// --- Bad stored values: each falls back to its key's default, and Load goes on.

// Everything Load fills, in a comparable form; lastAd apart because its default is "now".
struct Loaded {
    // Holds the records as text rather than as pointers, so a snapshot stays as it was when a
    // later Load replaces or changes the records.
    int32_t TutDone, XP, currentLevelID, GOAds;
    local_seconds lastAd;
    std::string level, locks, sets, chosen;

    // Fills the members by position, in the order they are declared. A new member has to be added
    // at the same place in both lists.
    static Loaded take() {
        return {DB::TutDone,
                DB::XP,
                DB::currentLevelID,
                DB::GOAds,
                DB::lastAd,
                RecordJson::write(DB::currentlevel),
                RecordJson::write(DB::levelLocks),
                RecordJson::write(DB::birdColors),
                RecordJson::write(DB::currentColor)};
    }
};

// A saved game in which every member differs from its default.
void saveNonDefaultGame() {
    DB::Load();
    DB::TutDone = 1;
    DB::XP = 777;
    DB::GOAds = 5;
    DB::lastAd = local_days{year{2024} / 1 / 2} + hours{3} + minutes{4} + seconds{5};
    // The level is switched before the score is set, so that 999 goes into level 2's record.
    // Saving only happens after the switch, so the store has a Level2 record and no Level1.
    DB::currentLevelID = 2;
    DB::LoadLevels();
    DB::currentlevel->HighScore = 999;
    (*DB::levelLocks)[1]->Locked = false;
    (*DB::birdColors)[1]->locked = false;
    DB::currentColor = (*DB::birdColors)[1];
    DB::Save();
}

TEST_F(DBTest, bad_stored_values_fall_back_to_the_default_of_their_key) {
    using Value = std::variant<std::monostate, int64_t, std::string>;
    // Brackets that match but are nested 50,000 deep. A parser that recurses once per bracket
    // without a limit could run out of stack here; the load has to come back with a fresh level
    // record instead.
    const std::string deep = std::string(50000, '[') + std::string(50000, ']');
    const std::string big = "4294967296";
    struct Case {
        const char* key;
        // What to put under the key: monostate removes the row, an int64_t is stored with the kind
        // "int" and a string with the kind "text".
        Value bad;
        // Puts the default of what this key feeds into `expected`.
        std::function<void(Loaded& expected, const Loaded& defaults)> fallBack;
        // Set for the lastAd cases, whose default is the time of loading and so is checked against
        // a range. The other cases leave it out and get false.
        bool lastAdIsNow = false;
    };
    auto tut = [](Loaded& e, const Loaded& d) { e.TutDone = d.TutDone; };
    auto xp = [](Loaded& e, const Loaded& d) { e.XP = d.XP; };
    // Without a level number the game is on level 1, whose record was never saved.
    auto levelId = [](Loaded& e, const Loaded& d) {
        e.currentLevelID = d.currentLevelID;
        e.level = d.level;
    };
    auto goAds = [](Loaded& e, const Loaded& d) { e.GOAds = d.GOAds; };
    // The stored LevelID is still 2, so the fallback is a fresh record of level 2 and not the
    // level 1 record in the defaults.
    auto level = [](Loaded& e, const Loaded&) { e.level = freshLevelText(2); };
    auto locks = [](Loaded& e, const Loaded& d) { e.locks = d.locks; };
    // Without the stored list, a first start's list and set 1; the stored choice is not read.
    auto sets = [](Loaded& e, const Loaded& d) {
        e.sets = d.sets;
        e.chosen = d.chosen;
    };
    auto chosen = [](Loaded& e, const Loaded& d) { e.chosen = d.chosen; };
    auto none = [](Loaded&, const Loaded&) {};
    // Each key is tried as missing, and mostly also with the wrong kind or with text that does not
    // parse. The XP numbers lie just outside int32_t on both sides: cut to 32 bits, 2147483648
    // would load as -2147483648 rather than fall back to 0. LevelID's 1 << 33 would be cut to 0,
    // not the default 1.
    const std::vector<Case> cases = {
        {"TutDone", std::monostate{}, tut},
        {"TutDone", std::string("1"), tut},
        {"TutDone", int64_t{1} << 32, tut},
        {"XP", std::monostate{}, xp},
        {"XP", std::string("777"), xp},
        {"XP", int64_t{2147483648}, xp},
        {"XP", int64_t{-2147483649}, xp},
        {"LevelID", std::monostate{}, levelId},
        {"LevelID", std::string("2"), levelId},
        {"LevelID", int64_t{1} << 33, levelId},
        {"GoAds", std::monostate{}, goAds},
        {"GoAds", std::string(""), goAds},
        {"lastAd", std::monostate{}, none, true},
        {"lastAd", std::string(""), none, true},
        {"lastAd", std::string("null"), none, true},
        {"lastAd", std::string("1/2/2024 3:04:05 AM"), none, true},
        {"lastAd", std::string("yesterday"), none, true},
        {"lastAd", int64_t{1704164645}, none, true},
        {"Level2", std::monostate{}, level},
        {"Level2", std::string(""), level},
        {"Level2", std::string("null"), level},
        {"Level2", std::string(R"({"LevelId":2,"HighScore":)"), level},
        {"Level2", std::string("[]"), level},
        {"Level2", deep, level},
        {"Level2", int64_t{5}, level},
        {"LevelLocks", std::monostate{}, locks},
        {"LevelLocks", std::string("null"), locks},
        {"LevelLocks", std::string("[{"), locks},
        {"LevelLocks", std::string(R"({"LevelId":1})"), locks},
        {"LevelLocks", int64_t{0}, locks},
        {"BirdColors", std::monostate{}, sets},
        {"BirdColors", std::string(""), sets},
        {"BirdColors", std::string("null"), sets},
        {"BirdColors", std::string("[{\"Id\":1,"), sets},
        {"BirdColors", int64_t{8}, sets},
        {"BirdColor", std::monostate{}, chosen},
        {"BirdColor", std::string("null"), chosen},
        {"BirdColor", std::string("{\"Id\":2"), chosen},
        {"BirdColor", std::string(R"([{"Id":2}])"), chosen},
        {"BirdColor", int64_t{2}, chosen},
    };

    // Taken from the fixture's own empty store, before the loop sets up a store with a saved game
    // for each case.
    Loaded defaults = [&] {
        DB::Load();
        return Loaded::take();
    }();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " +
                     (std::holds_alternative<std::monostate>(c.bad) ? "missing"
                      : std::holds_alternative<int64_t>(c.bad)      ? std::to_string(std::get<int64_t>(c.bad))
                                                               : std::get<std::string>(c.bad).substr(0, 40)));
        testsupport::ScratchProgress fresh;
        saveNonDefaultGame();
        fresh.relaunch();
        DB::Load();
        // Starts from a good load of the saved game. fallBack later swaps in the defaults for the
        // damaged key only, so the comparison also shows that the other keys were still loaded.
        Loaded expected = Loaded::take();

        // Replace the key's value with the bad one, straight in the file.
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(fresh.file().c_str(), &db), SQLITE_OK);
            sqlite3_stmt* s = nullptr;
            // The DELETE has only the first parameter. For a missing value neither of the two
            // branches below runs, so nothing is bound to parameters it does not have.
            bool remove = std::holds_alternative<std::monostate>(c.bad);
            const char* sql = remove
                                  ? "DELETE FROM settings WHERE key = ?1"
                                  : "INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)";
            ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK);
            // SQLITE_STATIC makes SQLite use the caller's memory without copying it. The key and
            // the value belong to the case, which outlives the statement.
            sqlite3_bind_text(s, 1, c.key, -1, SQLITE_STATIC);
            if (auto* n = std::get_if<int64_t>(&c.bad)) {
                sqlite3_bind_text(s, 2, "int", -1, SQLITE_STATIC);
                sqlite3_bind_int64(s, 3, *n);
            } else if (auto* t = std::get_if<std::string>(&c.bad)) {
                sqlite3_bind_text(s, 2, "text", -1, SQLITE_STATIC);
                sqlite3_bind_text(s, 3, t->c_str(), static_cast<int>(t->size()), SQLITE_STATIC);
            }
            // Outside a transaction a statement commits on its own, so the change is in the store
            // once the step reports SQLITE_DONE.
            ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
            sqlite3_close(db);
        }
        fresh.relaunch();
        local_seconds before = engine::LocalClock::now();
        DB::Load();
        local_seconds after = engine::LocalClock::now();
        Loaded got = Loaded::take();

        c.fallBack(expected, defaults);
        if (c.lastAdIsNow) {
            EXPECT_GE(got.lastAd, before);
            EXPECT_LE(got.lastAd, after);
            // The time has been checked against its range just above. Copying the expected date
            // over it lets the shared comparison below pass for these cases too.
            got.lastAd = expected.lastAd;
        }
        EXPECT_EQ(got.TutDone, expected.TutDone);
        EXPECT_EQ(got.XP, expected.XP);
        EXPECT_EQ(got.currentLevelID, expected.currentLevelID);
        EXPECT_EQ(got.GOAds, expected.GOAds);
        EXPECT_EQ(got.lastAd, expected.lastAd);
        EXPECT_EQ(got.level, expected.level);
        EXPECT_EQ(got.locks, expected.locks);
        EXPECT_EQ(got.sets, expected.sets);
        EXPECT_EQ(got.chosen, expected.chosen);
    }
}

// The text under `key` in the store file, read and replaced straight in the file as another
// program would.
std::string textInFile(const fs::path& file, const char* key) {
    // Returns an empty string when the key has no row or the file cannot be read. The text is
    // copied out before the statement is finalized, because SQLite's pointer is not valid after
    // that.
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW)
                text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return text;
}

// An ASSERT leaves only this function, and the calling test goes on. GoogleTest allows ASSERT only
// in functions that return void, which is why this one reports no result.
void putTextInFile(const fs::path& file, const char* key, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // UPDATE touches an existing row only and leaves its kind alone. For a key that is not stored
    // it changes nothing and still ends with SQLITE_DONE.
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE settings SET value = ?2 WHERE key = ?1", -1, &s, nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    sqlite3_bind_text(s, 2, text.c_str(), static_cast<int>(text.size()), SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

// Replaces the first match only. A missing match is reported with EXPECT, since a function that
// returns a value cannot use ASSERT, and the text then comes back unchanged.
std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text.substr(0, 200);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST_F(DBTest, a_member_of_the_wrong_shape_takes_its_default_and_the_rest_of_its_record_stays) {
    struct Case {
        const char* key;
        // The member as the game stored it, the same member damaged, and the member as loaded.
        std::string stored, damaged, loaded;
        // How the log line names the member.
        std::string named;
    };
    // The snippets are chosen so that their first match is the intended member. The comma after
    // "id":1 keeps ids such as 10 from matching, and Ballons stands before SecretItems in the
    // record, so the hit is Ballons[0]. A damaged number loads as 0 and a damaged text as null.
    const std::vector<Case> cases = {
        {"Level2", R"("TimesPlayed":4)", R"("TimesPlayed":0.5)", R"("TimesPlayed":0)", "TimesPlayed"},
        {"Level2", R"("HighScore":999)", R"("HighScore":4294967296)", R"("HighScore":0)", "HighScore"},
        {"Level2", R"({"type":0,"id":1,)", R"({"type":0,"id":"one",)", R"({"type":0,"id":0,)",
         "Ballons[0].id"},
        {"LevelLocks", R"("XPtoUnlock":5000)", R"("XPtoUnlock":"5000")", R"("XPtoUnlock":0)",
         "[1].XPtoUnlock"},
        {"BirdColors", R"("body":"8B5A3C")", R"("body":7)", R"("body":null)", "[0].body"},
        {"BirdColor", R"({"Id":2,)", R"({"Id":4294967296,)", R"({"Id":0,)", "Id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " with " + c.damaged);
        ScratchProgress fresh;
        saveNonDefaultGame();
        // The first case looks for "TimesPlayed":4 in the stored text, so the value has to be set
        // and saved again. The collected balloon is one more value that must survive the damage to
        // its neighbours.
        DB::currentlevel->TimesPlayed = 4;
        (*DB::currentlevel->Ballons)[7]->collected = true;
        DB::Save();
        fresh.relaunch();
        DB::Load();
        Loaded expected = Loaded::take();

        const std::string text = textInFile(fresh.file(), c.key);
        putTextInFile(fresh.file(), c.key, replacedOnce(text, c.stored, c.damaged));
        fresh.relaunch();
        LogRecorder log;
        DB::Load();
        Loaded got = Loaded::take();

        // A reference to the text that the damaged key feeds. The replacement below therefore
        // changes expected itself, and only in that one member; the other three texts stay as they
        // were loaded undamaged.
        std::string& member = std::string(c.key) == "Level2"       ? expected.level
                              : std::string(c.key) == "LevelLocks" ? expected.locks
                              : std::string(c.key) == "BirdColors" ? expected.sets
                                                                   : expected.chosen;
        member = replacedOnce(member, c.stored, c.loaded);
        EXPECT_EQ(got.level, expected.level);
        EXPECT_EQ(got.locks, expected.locks);
        EXPECT_EQ(got.sets, expected.sets);
        EXPECT_EQ(got.chosen, expected.chosen);
        EXPECT_EQ(got.XP, expected.XP);
        EXPECT_EQ(log.count(c.named + ":"), 1u);
        EXPECT_EQ(log.count("take their defaults"), 1u);
    }
}

// A backup of the progress restored over the store while the game runs: the backup wins at the
// next save or scene load, the player is told, and only what comes after reaches the file.
TEST_F(DBTest, progress_restored_over_the_store_while_the_game_runs_is_reloaded_and_kept) {
    DB::Load();
    DB::XP = 23;
    DB::Save();
    EXPECT_TRUE(DB::SaveNoticeText().empty());
    {
        // The backup: another run's store with more progress.
        engine::SettingsStore backup(progress.dir() / "backup.db");
        backup.setInt(std::string(DB::kXPKey), 9999);
        backup.setInt(std::string(DB::kLevelIDKey), 2);
        ASSERT_TRUE(backup.flush());
    }
    // The order of the rounds matters. The first moves the backup away, so the second builds a new
    // one with 7777 XP, and it starts from the 10000 XP the first one left behind.
    for (bool atSceneLoad : {false, true}) {
        SCOPED_TRACE(atSceneLoad ? "found at a scene load" : "found by the save");
        if (atSceneLoad) {
            engine::SettingsStore again(progress.dir() / "backup.db");
            again.setInt(std::string(DB::kXPKey), 7777);
            again.setInt(std::string(DB::kLevelIDKey), 2);
            ASSERT_TRUE(again.flush());
        }
        // Puts another file under the path of the store while the game's store is still open,
        // which is the situation that Save and CheckStore have to notice.
        std::filesystem::rename(progress.dir() / "backup.db", progress.file());
        DB::XP += 5; // a game played on the old progress
        LogRecorder log;
        if (atSceneLoad)
            DB::CheckStore();
        else
            DB::Save();
        EXPECT_EQ(log.count("was replaced while the game ran"), 1u);
        // The five points are gone. In the first round 23 + 5 = 28 gives way to 9999, and in the
        // second 10000 + 5 = 10005 gives way to 7777.
        EXPECT_EQ(DB::XP, atSceneLoad ? 7777 : 9999);
        EXPECT_EQ(DB::currentLevelID, 2);
        EXPECT_EQ(DB::SaveNoticeText(), "Progress reloaded: the save file was replaced");
        // The next game is saved into the restored file, and the notice goes.
        DB::XP += 1;
        // This Save finds no new replacement, so it writes: 9999 + 1 = 10000 in the first round
        // and 7777 + 1 = 7778 in the second.
        DB::Save();
        EXPECT_TRUE(DB::SaveNoticeText().empty());
        progress.relaunch();
        DB::Load();
        EXPECT_EQ(DB::XP, atSceneLoad ? 7778 : 10000);
    }
}

// --- Colour sets when the resource cannot give a set 1.

TEST_F(DBTest, without_the_colour_set_resource_a_built_in_set_1_keeps_the_game_playable) {
    struct Case {
        const char* name;
        // nullopt means that no such resource exists at all, which is logged differently from a
        // resource that exists and is empty.
        std::optional<std::string> resource;
        const char* why;
        size_t sets;
    };
    // The last column counts the sets after loading. A resource without a usable list leaves the
    // built-in set alone; the list with only set 2 gets the built-in one put in front, which makes
    // two.
    const Case cases[] = {
        {"no resource", std::nullopt, "no resource \"birdcolors\"", 1},
        {"empty resource", "", "is not a list of colour sets", 1},
        {"broken resource", "[{\"Id\":1", "is not a list of colour sets", 1},
        {"resource of the wrong shape", R"({"Id":1})", "is not a list of colour sets", 1},
        {"resource of null", "null", "is not a list of colour sets", 1},
        {"no set 1", R"([{"Id":2,"body":"111111","xp":4000,"locked":true}])", "no colour set has Id 1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchProgress fresh;
        testsupport::ScratchResources resources;
        if (c.resource) resources.put("birdcolors", *c.resource);
        LogRecorder log;
        DB::Load();
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(c.why), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("built-in set 1"), std::string::npos) << log.lines[0];
        ASSERT_TRUE(DB::birdColors);
        ASSERT_EQ(DB::birdColors->size(), c.sets);
        ASSERT_TRUE(DB::currentColor);
        EXPECT_EQ(DB::currentColor, DB::birdColors->front());
        EXPECT_EQ(DB::currentColor->Id, 1);
        EXPECT_FALSE(DB::currentColor->locked);
        // Every colour must be present and have six characters. The left side of && tests the
        // optional first, because value() throws on an empty one.
        for (const auto* colour : {&DB::currentColor->body, &DB::currentColor->belly, &DB::currentColor->beak,
                                   &DB::currentColor->neck, &DB::currentColor->eye})
            EXPECT_TRUE(*colour && colour->value().size() == 6);
        if (c.sets == 2) {
            EXPECT_EQ((*DB::birdColors)[1]->Id, 2) << "the resource's own sets are kept";
        }
    }
}

TEST_F(DBTest, a_stored_list_without_set_1_gets_the_built_in_set_too) {
    // Only the list is stored, without a current choice. Set 1 must therefore be added in front of
    // set 4 and become the current one.
    progress.store().setText("BirdColors", R"([{"Id":4,"body":"ABCDEF","xp":8000,"locked":false}])");
    LogRecorder log;
    DB::Load();
    EXPECT_EQ(log.count("built-in set 1"), 1u);
    ASSERT_EQ(DB::birdColors->size(), 2u);
    EXPECT_EQ(DB::currentColor, DB::birdColors->front());
    EXPECT_EQ((*DB::birdColors)[1]->Id, 4);
}

// A store the game may only read (here a read-only file) still brings the player's progress
// back; saving changes nothing in it, and the player is told once.
TEST_F(DBTest, progress_in_a_read_only_store_is_loaded_and_kept_as_it_was) {
    DB::Load();
    DB::XP = 7777;
    DB::currentlevel->HighScore = 321;
    DB::Save();
    const std::string level = RecordJson::write(DB::currentlevel);
    // The game quits: its store writes its journal into the file and closes.
    progress.relaunch();

    // Read-only permissions prove nothing if the process may override them, as root can. Where the
    // helper cannot rule that out, the test is skipped rather than failed.
    testsupport::ObeyFilePermissions obey;
    if (!obey.unavailable().empty()) GTEST_SKIP() << obey.unavailable();
    fs::permissions(progress.file(), fs::perms::owner_read);
    // The file is read after the relaunch has closed the earlier store and before the next one
    // opens it, so the bytes are those of a store at rest.
    const std::string before = readFile(progress.file());
    LogRecorder log;
    progress.relaunch();
    DB::Load();
    EXPECT_EQ(DB::XP, 7777);
    EXPECT_EQ(RecordJson::write(DB::currentlevel), level);
    DB::XP = 9000;
    // Saving twice shows that the message appears once and is not repeated with every Save.
    DB::Save();
    DB::Save();
    EXPECT_EQ(log.count("will not be saved"), 1u);
    EXPECT_EQ(log.lines.size(), 1u) << log.lines.back();
    // Compared inside EXPECT_TRUE so that a failure does not print two whole database files, as
    // EXPECT_EQ would.
    EXPECT_TRUE(readFile(progress.file()) == before) << "kept byte for byte";
    fs::permissions(progress.file(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST(ShippedColorSets, eight_distinct_sets_with_set_1_unlocked) {
    std::optional<std::string> text = engine::TextResources::load("birdcolors");
    ASSERT_TRUE(text);
    RecordList<BirdColor> sets;
    std::string problem;
    ASSERT_TRUE(RecordJson::read(*text, sets, problem)) << problem;
    ASSERT_TRUE(sets);
    ASSERT_EQ(sets->size(), 8u);
    std::set<std::string> bodies;
    for (size_t i = 0; i < sets->size(); ++i) {
        const BirdColor& c = *(*sets)[i];
        SCOPED_TRACE(c.Id);
        EXPECT_EQ(c.Id, static_cast<int32_t>(i + 1));
        EXPECT_EQ(c.locked, c.Id != 1);
        if (c.Id != 1) {
            // Set 2 costs 4000 and set 8 costs 16000. Set 1 is left out, as it is unlocked from
            // the start.
            EXPECT_EQ(c.xp, 2000 * c.Id);
        }
        for (const std::optional<std::string>* colour : {&c.body, &c.belly, &c.beak, &c.neck, &c.eye}) {
            ASSERT_TRUE(*colour);
            ASSERT_EQ((*colour)->size(), 6u);
            for (char ch : **colour)
                EXPECT_TRUE((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F')) << **colour;
        }
        // A std::set keeps equal texts once, so two sets with the same body colour would make the
        // count below fall short of 8.
        bodies.insert(*c.body);
    }
    EXPECT_EQ(bodies.size(), 8u) << "every set has a body colour of its own";
    // The resource has to stay exactly as RecordJson writes it, followed by one line feed.
    // Reformatting it by hand, even by a space, fails here, and the tests that compare stored text
    // with the shipped file rely on the same form.
    EXPECT_EQ(RecordJson::write(sets) + "\n", *text) << "the resource is in the stored form";
}

} // namespace
