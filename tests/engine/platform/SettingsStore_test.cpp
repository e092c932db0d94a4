/*
 * Exercises SettingsStore against real SQLite files: values are set and flushed, then mostly read
 * back through a second store on the same path, so the answer comes from disk and not from the
 * first store's memory. Small helpers read and write raw bytes or run SQL beside the store, which
 * lets a test damage, lock or inspect the file from outside. Other tests make the file unusable or
 * unwritable and check how the store falls back: to a fresh file, to read-only loading or to
 * memory alone. Braces set each store's lifetime, because the next step often needs it closed.
 */
#include "engine/platform/SettingsStore.h"

#include "tests/support/FileLimits.h"
#include "tests/support/KilledChild.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>

namespace {

using engine::SettingsStore;
using testsupport::KilledChild;
using testsupport::LogRecorder;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

// Binary mode and stream-buffer iterators keep whitespace and zero bytes, which the byte-for-byte
// comparisons rely on. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The length comes from the view, so zero bytes are written like any
// others.
void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the store file directly, the way another program (or a damaged disk) would.
void execute(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which the "foreign table" case uses to build its store
    // from nothing. A failed ASSERT leaves only this helper, not the calling test, and it compiles
    // only because the helper returns void.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message stays null when the SQL succeeds, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Returns one column (counted from 0) of every row as text, so numbers arrive as digits. SQL that
// does not prepare gives an empty list, which then fails the caller's comparison. The chosen
// column must not be NULL, because its text pointer goes straight into a std::string.
std::vector<std::string> queryColumn(const fs::path& file, const char* sql, int column) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return rows;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return rows;
}

// Matches the file name only, so a parent folder's name cannot count, and does not look into
// subfolders. Directory order is unspecified, so callers must not depend on the order of the
// result.
std::vector<fs::path> setAsideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".unreadable-") != std::string::npos)
            found.push_back(entry.path());
    return found;
}

class SettingsStoreTest : public testing::Test {
protected:
    ScratchDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in declaration
    // order. GoogleTest makes a new fixture for each test, so no test sees another's file.
    fs::path file = dir / "settings.db";
};

TEST_F(SettingsStoreTest, writes_are_visible_at_once_and_permanent_after_flush) {
    {
        SettingsStore store(file);
        EXPECT_TRUE(store.persistent());
        EXPECT_FALSE(store.has("XP"));
        store.setInt("XP", 1234);
        store.setText("Name", "sparrow");
        EXPECT_EQ(store.getInt("XP"), 1234);
        EXPECT_EQ(store.getText("Name"), "sparrow");
        EXPECT_TRUE(store.flush());
        // Pending when the store closes: memory answers 99 here, but the reopened store must
        // answer 1234, the value of the last flush.
        store.setInt("XP", 99);
        EXPECT_EQ(store.getInt("XP"), 99);
        // Closed without a flush: the last write is dropped, as a crash would drop it.
    }
    SettingsStore reopened(file);
    EXPECT_EQ(reopened.getInt("XP"), 1234);
    EXPECT_EQ(reopened.getText("Name"), "sparrow");
    EXPECT_TRUE(reopened.flush()) << "a flush with nothing pending succeeds";
}

TEST_F(SettingsStoreTest, reads_of_the_wrong_kind_or_beyond_32_bits_are_absent) {
    // Held in 64 bits so that kMax + 1 is 2147483648 and does not overflow. That value can be
    // stored, but getInt must report it absent and not wrap it to a negative number.
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* key;
        std::variant<int64_t, std::string> stored;
        // What each getter must return after a reopen. At most one of the two is set: "digits"
        // holds the text 42 and is not parsed into a number, and "above" has neither although its
        // key exists.
        std::optional<int32_t> asInt;
        std::optional<std::string> asText;
    };
    const Case cases[] = {
        {"zero", int64_t{0}, 0, std::nullopt},
        {"max", kMax, static_cast<int32_t>(kMax), std::nullopt},
        {"min", kMin, static_cast<int32_t>(kMin), std::nullopt},
        {"above", kMax + 1, std::nullopt, std::nullopt},
        {"below", kMin - 1, std::nullopt, std::nullopt},
        {"huge", std::numeric_limits<int64_t>::max(), std::nullopt, std::nullopt},
        {"digits", std::string("42"), std::nullopt, "42"},
        {"empty", std::string(), std::nullopt, ""},
    };
    {
        SettingsStore store(file);
        for (const Case& c : cases) {
            if (auto* n = std::get_if<int64_t>(&c.stored))
                store.setInt(c.key, *n);
            else
                store.setText(c.key, std::get<std::string>(c.stored));
        }
        ASSERT_TRUE(store.flush());
    }
    SettingsStore fresh(file);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // has() is true for all the cases, even those where both getters return nothing: it tells
        // whether the key is stored, not whether a value can be read. The empty text likewise
        // comes back as "" and not as absent.
        EXPECT_TRUE(fresh.has(c.key));
        EXPECT_EQ(fresh.getInt(c.key), c.asInt);
        EXPECT_EQ(fresh.getText(c.key), c.asText);
    }
    EXPECT_FALSE(fresh.has("missing"));
    EXPECT_EQ(fresh.getInt("missing"), std::nullopt);
    EXPECT_EQ(fresh.getText("missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, texts_and_keys_keep_every_byte) {
    // The entries with zero bytes are built with explicit lengths (7 and 5); from a plain literal
    // they would end at "nul" and "a" and test nothing. The quote entry would break out of SQL
    // that was pasted together from strings.
    const std::pair<std::string, std::string> entries[] = {
        {"quote'key", "'); DROP TABLE settings; --"},
        {std::string("nul\0key", 7), std::string("a\0b\0c", 5)},
        {"unicode", "Zorvek \xc3\xbc\xe2\x9c\x88 \"json\" {\"a\":[1,2]}"},
        {"", "the empty key is a key too"},
        {"large", std::string(1 << 20, 'x')},
    };
    {
        SettingsStore store(file);
        for (const auto& [key, value] : entries)
            store.setText(key, value);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore fresh(file);
    for (const auto& [key, value] : entries)
        EXPECT_EQ(fresh.getText(key), value) << key;
    // Exactly one table, still named settings, shows that the DROP TABLE text was stored as data
    // and not run.
    EXPECT_EQ(queryColumn(file, "SELECT name FROM sqlite_master WHERE type = 'table'", 0),
              std::vector<std::string>{"settings"});
}

TEST_F(SettingsStoreTest, a_key_changes_kind_with_its_latest_write) {
    {
        SettingsStore store(file);
        // The kind changes twice: from integer to text between two writes of a single flush, then
        // back to integer in a later flush that must replace a row already on disk. The final
        // getText would find "seven" if the old entry survived beside the new one.
        store.setInt("k", 7);
        store.setText("k", "seven");
        ASSERT_TRUE(store.flush());
        store.setInt("k", 8);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore fresh(file);
    EXPECT_EQ(fresh.getInt("k"), 8);
    EXPECT_EQ(fresh.getText("k"), std::nullopt);
}

TEST_F(SettingsStoreTest, file_holds_one_table_of_key_kind_value_in_a_write_ahead_journal) {
    {
        SettingsStore store(file);
        store.setInt("XP", 5);
        store.setText("BirdColor", "null");
        ASSERT_TRUE(store.flush());
    }
    // SQLite records the write-ahead mode in the database file itself, so this separate connection
    // sees it after the store has closed.
    EXPECT_EQ(queryColumn(file, "PRAGMA journal_mode", 0), std::vector<std::string>{"wal"});
    // Column 1 of table_info is the column name; column 0 is its index.
    EXPECT_EQ(queryColumn(file, "PRAGMA table_info(settings)", 1),
              (std::vector<std::string>{"key", "kind", "value"}));
    // The text "null" is four ordinary characters here. Had it been stored as SQL NULL, the whole
    // concatenation would be NULL and not BirdColor=text:null.
    EXPECT_EQ(queryColumn(file, "SELECT key || '=' || kind || ':' || value FROM settings ORDER BY key", 0),
              (std::vector<std::string>{"BirdColor=text:null", "XP=int:5"}));
}

TEST_F(SettingsStoreTest, entries_of_an_unknown_kind_are_ignored_with_one_line) {
    {
        SettingsStore store(file);
        store.setInt("good", 1);
        ASSERT_TRUE(store.flush());
    }
    // Three different mismatches: a kind the store does not know, a known kind "int" whose value
    // is text, and a known kind "text" whose value is a blob. The store has to check the value's
    // type as well as the kind's name.
    execute(file, "INSERT INTO settings VALUES ('float', 'float', 1.5), ('liar', 'int', 'abc'),"
                  " ('blob', 'text', x'00ff')");
    LogRecorder log;
    SettingsStore store(file);
    EXPECT_EQ(store.getInt("good"), 1);
    for (const char* key : {"float", "liar", "blob"})
        EXPECT_FALSE(store.has(key)) << key;
    // One line carries the total, and the good entry still loads. Bad rows alone are no reason to
    // set the whole file aside.
    EXPECT_EQ(log.count("ignored 3 entries"), 1u);
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
}

// Ways a store file can be unusable; each is kept aside and the game goes on with an empty store.
TEST_F(SettingsStoreTest, an_unreadable_file_is_kept_aside_and_a_fresh_store_starts) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> spoil;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& f) { writeFile(f, "this is a text file, not a settings store\n"); }},
        {"damaged pages",
         [](const fs::path& f) {
             {
                 // 400 texts of 300 bytes come to about 120,000 bytes, enough for many 4096-byte
                 // pages. The inner scope closes the store before its raw bytes are read.
                 SettingsStore store(f);
                 for (int i = 0; i < 400; ++i)
                     store.setText("key" + std::to_string(i), std::string(300, 'v'));
                 ASSERT_TRUE(store.flush());
             }
             std::string bytes = readFile(f);
             // More than 8192 bytes means that at least the pages at offsets 4096 and 8192 get
             // spoiled. The first page, with the SQLite header, stays intact, so the file still
             // looks like a database until its other pages are read.
             ASSERT_GT(bytes.size(), 8192u);
             // Every page after the first gets a garbage page header.
             for (size_t i = 4096; i < bytes.size(); i += 4096)
                 bytes.replace(i, 16, std::string(16, '\xff'));
             writeFile(f, bytes);
         }},
        {"foreign table",
         [](const fs::path& f) { execute(f, "CREATE TABLE settings (name TEXT, payload BLOB)"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that files set aside by one are not counted in the next.
        ScratchDir here;
        fs::path f = here / "settings.db";
        c.spoil(f);
        // Taken before the store opens, since opening moves the file away. The recorder below
        // starts only after the spoiling, so log lines from a store used there do not count.
        std::string before = fs::is_regular_file(f) ? readFile(f) : std::string();
        LogRecorder log;
        {
            SettingsStore store(f);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(f.string()), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find("unreadable"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(store.persistent());
            EXPECT_FALSE(store.has("key0"));
            store.setInt("XP", 3);
            EXPECT_TRUE(store.flush());
        }
        std::vector<fs::path> aside = setAsideFiles(here.path());
        ASSERT_FALSE(aside.empty());
        // Several files may carry the mark, for instance if journal files were moved too. Path
        // order puts a name ahead of longer names that begin with it, so the smallest is taken as
        // the database, and the log line must name that one.
        const fs::path& kept = *std::min_element(aside.begin(), aside.end());
        EXPECT_NE(log.lines[0].find(kept.string()), std::string::npos) << log.lines[0];
        EXPECT_EQ(fs::is_regular_file(kept) ? readFile(kept) : std::string(), before) << "kept byte for byte";
        SettingsStore again(f);
        EXPECT_EQ(again.getInt("XP"), 3) << "the fresh store saves normally";
    }
}

TEST_F(SettingsStoreTest, a_store_that_cannot_be_created_works_in_memory) {
    fs::path nowhere = dir / "missing-folder" / "settings.db";
    LogRecorder log;
    SettingsStore store(nowhere);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(nowhere.string()), std::string::npos);
    EXPECT_FALSE(store.persistent());
    store.setInt("XP", 10);
    EXPECT_EQ(store.getInt("XP"), 10);
    // False even though getInt just answered 10: flush reports whether the values reached the
    // disk, not whether memory holds them.
    EXPECT_FALSE(store.flush()) << "nothing was made permanent";
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(SettingsStoreTest, a_store_in_use_elsewhere_is_never_set_aside) {
    {
        SettingsStore store(file);
        store.setInt("XP", 77);
        ASSERT_TRUE(store.flush());
    }
    // Another program holds the file exclusively.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In write-ahead mode BEGIN EXCLUSIVE alone still lets others read; the exclusive locking mode
    // is what shuts the store out completely. The UPDATE is never committed, so the value 1 must
    // not show up later.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE settings SET value = 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogRecorder log;
        SettingsStore store(file);
        EXPECT_TRUE(log.contains("in use"));
        EXPECT_FALSE(store.persistent());
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    // Exclusive locking mode keeps its locks after the transaction ends, so the connection has to
    // close before the store can open the file again and find 77.
    sqlite3_close(other);
    EXPECT_TRUE(setAsideFiles(dir.path()).empty());
    SettingsStore store(file);
    EXPECT_EQ(store.getInt("XP"), 77);
}

TEST_F(SettingsStoreTest, a_flush_that_cannot_commit_keeps_its_writes_for_the_next) {
    SettingsStore store(file);
    store.setInt("XP", 1);
    ASSERT_TRUE(store.flush());
    store.setInt("XP", 2);
    store.setText("Level1", "{}");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock without changing anything. The store stays open and can still read, but
    // its commit has to fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogRecorder log;
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(log.contains("could not save"));
    }
    EXPECT_EQ(store.getInt("XP"), 2) << "memory keeps the write";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Nothing is set again before this flush, so both the changed XP and the new Level1 must have
    // stayed pending after the failure.
    EXPECT_TRUE(store.flush());
    SettingsStore fresh(file);
    EXPECT_EQ(fresh.getInt("XP"), 2);
    EXPECT_EQ(fresh.getText("Level1"), "{}");
}

// The progress a player's store holds in the cases below.
void saveProgress(SettingsStore& store) {
    store.setInt("XP", 4200);
    store.setInt("LevelID", 3);
    store.setText("Level3", R"({"LevelId":3,"HighScore":77})");
}

// Must mirror saveProgress value for value; change the two together.
void expectProgress(const SettingsStore& store) {
    EXPECT_EQ(store.getInt("XP"), 4200);
    EXPECT_EQ(store.getInt("LevelID"), 3);
    EXPECT_EQ(store.getText("Level3"), R"({"LevelId":3,"HighScore":77})");
}

// A store file the game may read but not write, for every reason a player's disk can give: the
// progress is loaded, one line says it will not be saved, saving fails without a word more, and
// the file stays byte for byte as it was; once the reason is gone, everything is still there.
TEST(SettingsStoreLimits, a_store_that_cannot_be_written_is_loaded_read_only_and_kept_byte_for_byte) {
    struct Case {
        const char* name;
        // Makes the limit real (the store in `folder` already holds the progress); empty on
        // success, else why the case cannot run here.
        std::function<std::string(const fs::path& folder)> limit;
        // Lifts it again.
        std::function<void(const fs::path& folder)> lift;
        // Whether the last saves are still in the journal (left by a killed game) when the limit comes.
        bool journalled = false;
        // Whether the folder is a small disk that the case fills.
        bool smallDisk = false;
    };
    const fs::perms folderMode = fs::perms::owner_all;
    const Case cases[] = {
        {"read-only file",
         [](const fs::path& d) {
             // Only the database file loses write access; the folder still allows new files beside
             // it.
             fs::permissions(d / "settings.db", fs::perms::owner_read);
             return std::string();
         },
         [](const fs::path& d) {
             fs::permissions(d / "settings.db", fs::perms::owner_read | fs::perms::owner_write);
         }},
        {"read-only folder",
         [](const fs::path& d) {
             // The file itself stays writable, but SQLite cannot create its journal files in the
             // folder. The execute bit remains because without it nothing inside could be opened,
             // not even for reading.
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
             return std::string();
         },
         [&](const fs::path& d) { fs::permissions(d, folderMode); }},
        {"read-only files, last saves in the journal",
         [](const fs::path& d) {
             for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
                 fs::permissions(d / name, fs::perms::owner_read);
             return std::string();
         },
         [](const fs::path& d) {
             for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
                 fs::permissions(d / name, fs::perms::owner_read | fs::perms::owner_write);
         },
         true},
        {"full disk", [](const fs::path&) { return std::string(); },
         [](const fs::path& d) { fs::remove(d / "filler"); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir scratch;
        const fs::path folder = scratch / "data";
        fs::create_directory(folder);
        fs::permissions(folder, folderMode);
        std::optional<testsupport::SmallDisk> disk;
        if (c.smallDisk) {
            // The disk has to be in place before the store is created, so that the file lives on
            // it. A machine that cannot provide one skips this case only and goes on with the
            // next.
            disk.emplace(folder, 256 * 1024);
            if (!disk->unavailable().empty()) {
                std::cout << "[ skipped ] " << c.name << ": " << disk->unavailable() << "\n";
                continue;
            }
        }
        const fs::path file = folder / "settings.db";
        if (c.journalled) {
            // A game that saved and was then killed leaves its last save in the journal files.
            KilledChild::run(
                [&](const KilledChild::Report& report) {
                    SettingsStore store(file);
                    saveProgress(store);
                    // Reporting only after a successful flush makes the kill follow the save.
                    // pause() then keeps the store open, so it is never closed normally; SQLite
                    // would otherwise move the journal into the database when the last connection
                    // closes, and the case would have no journal to load from.
                    if (store.flush()) report(1);
                    pause();
                },
                std::chrono::milliseconds(0), KilledChild::From::FirstReport);
            ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u) << "the save is still in the journal";
        } else {
            SettingsStore store(file);
            saveProgress(store);
            ASSERT_TRUE(store.flush());
        }
        if (disk) {
            // Filled only after the progress was saved, so that the first save had room.
            ASSERT_GT(disk->fill(), 0u);
        }

        // Root may pass file modes by, so the permission cases mean nothing unless the process is
        // held to them. Unlike the continue above, GTEST_SKIP leaves the whole test.
        testsupport::ObeyFilePermissions obey;
        if (!obey.unavailable().empty()) GTEST_SKIP() << obey.unavailable();
        c.limit(folder);
        // Read after the limit is set, which works because every case leaves the owner read
        // access.
        const std::string before = readFile(file);
        {
            LogRecorder log;
            SettingsStore store(file);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find("will not be saved"), std::string::npos) << log.lines[0];
            EXPECT_TRUE(store.readOnly());
            expectProgress(store);
            store.setInt("XP", 1);
            EXPECT_FALSE(store.flush());
            // The second failure matters for the count below: neither flush may add to the single
            // line logged on opening.
            EXPECT_FALSE(store.flush());
            EXPECT_EQ(log.lines.size(), 1u) << "the player is told once";
        }
        EXPECT_TRUE(readFile(file) == before) << "kept byte for byte";
        EXPECT_TRUE(setAsideFiles(folder).empty());
        c.lift(folder);
        LogRecorder log;
        SettingsStore later(file);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_FALSE(later.readOnly());
        // XP is 4200 again and not 1: the write made under the limit lived only in the memory of
        // the store that has since closed.
        expectProgress(later);
        later.setInt("XP", 4300);
        EXPECT_TRUE(later.flush()) << "saves again once the reason is gone";
    }
}

// A store that can be neither written nor read plays on in memory and leaves the file alone.
TEST(SettingsStoreLimits, a_store_that_can_be_neither_written_nor_read_works_in_memory_and_stays) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
    };
    const Case cases[] = {
        {"a folder in its place", [](const fs::path& f) { fs::create_directory(f); }},
        {"a file the game may not read",
         [](const fs::path& f) {
             {
                 SettingsStore store(f);
                 saveProgress(store);
                 ASSERT_TRUE(store.flush());
             }
             // Write access without read access: the store cannot load what is there, and must not
             // take that for an empty or damaged file.
             fs::permissions(f, fs::perms::owner_write);
         }},
    };
    testsupport::ObeyFilePermissions obey;
    if (!obey.unavailable().empty()) GTEST_SKIP() << obey.unavailable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir here;
        const fs::path f = here / "settings.db";
        c.make(f);
        const fs::file_status status = fs::status(f);
        std::string before;
        if (fs::is_regular_file(status)) {
            // Reading the bytes needs access that the case has just taken away, so it is granted
            // for a moment and the exact mode put back before the store opens. A folder has no
            // bytes to compare and skips this.
            fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
            before = readFile(f);
            fs::permissions(f, status.permissions());
        }
        LogRecorder log;
        {
            SettingsStore store(f);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find(f.string()), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find("memory only"), std::string::npos) << log.lines[0];
            EXPECT_FALSE(store.persistent());
            store.setInt("XP", 5);
            EXPECT_EQ(store.getInt("XP"), 5);
            EXPECT_FALSE(store.flush());
        }
        EXPECT_EQ(fs::status(f).type(), status.type());
        // Checked before read access is granted again below, which changes the mode.
        EXPECT_EQ(fs::status(f).permissions(), status.permissions());
        if (fs::is_regular_file(status)) {
            fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_TRUE(readFile(f) == before) << "left byte for byte";
        }
        EXPECT_TRUE(setAsideFiles(here.path()).empty());
    }
}

TEST(SettingsStoreMemory, a_store_made_in_memory_holds_values_but_saves_nothing) {
    SettingsStore store;
    EXPECT_FALSE(store.persistent());
    // A store made without a path has no file to name, and flush fails for the same reason,
    // although the value can still be read back.
    EXPECT_TRUE(store.file().empty());
    store.setText("k", "v");
    EXPECT_EQ(store.getText("k"), "v");
    EXPECT_FALSE(store.flush());
}

} // namespace
