#include "engine/platform/SettingsStore.h"

#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>
#include <limits>

namespace {

using engine::SettingsStore;
using testsupport::LogRecorder;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the store file directly, the way another program (or a damaged disk) would.
void execute(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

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
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* key;
        std::variant<int64_t, std::string> stored;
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
        EXPECT_TRUE(fresh.has(c.key));
        EXPECT_EQ(fresh.getInt(c.key), c.asInt);
        EXPECT_EQ(fresh.getText(c.key), c.asText);
    }
    EXPECT_FALSE(fresh.has("missing"));
    EXPECT_EQ(fresh.getInt("missing"), std::nullopt);
    EXPECT_EQ(fresh.getText("missing"), std::nullopt);
}

TEST_F(SettingsStoreTest, texts_and_keys_keep_every_byte) {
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
    EXPECT_EQ(queryColumn(file, "SELECT name FROM sqlite_master WHERE type = 'table'", 0),
              std::vector<std::string>{"settings"});
}

TEST_F(SettingsStoreTest, a_key_changes_kind_with_its_latest_write) {
    {
        SettingsStore store(file);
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
    EXPECT_EQ(queryColumn(file, "PRAGMA journal_mode", 0), std::vector<std::string>{"wal"});
    EXPECT_EQ(queryColumn(file, "PRAGMA table_info(settings)", 1),
              (std::vector<std::string>{"key", "kind", "value"}));
    EXPECT_EQ(queryColumn(file, "SELECT key || '=' || kind || ':' || value FROM settings ORDER BY key", 0),
              (std::vector<std::string>{"BirdColor=text:null", "XP=int:5"}));
}

TEST_F(SettingsStoreTest, entries_of_an_unknown_kind_are_ignored_with_one_line) {
    {
        SettingsStore store(file);
        store.setInt("good", 1);
        ASSERT_TRUE(store.flush());
    }
    execute(file, "INSERT INTO settings VALUES ('float', 'float', 1.5), ('liar', 'int', 'abc'),"
                  " ('blob', 'text', x'00ff')");
    LogRecorder log;
    SettingsStore store(file);
    EXPECT_EQ(store.getInt("good"), 1);
    for (const char* key : {"float", "liar", "blob"})
        EXPECT_FALSE(store.has(key)) << key;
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
                 SettingsStore store(f);
                 for (int i = 0; i < 400; ++i)
                     store.setText("key" + std::to_string(i), std::string(300, 'v'));
                 ASSERT_TRUE(store.flush());
             }
             std::string bytes = readFile(f);
             ASSERT_GT(bytes.size(), 8192u);
             // Every page after the first gets a garbage page header.
             for (size_t i = 4096; i < bytes.size(); i += 4096)
                 bytes.replace(i, 16, std::string(16, '\xff'));
             writeFile(f, bytes);
         }},
        {"foreign table",
         [](const fs::path& f) { execute(f, "CREATE TABLE settings (name TEXT, payload BLOB)"); }},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir here;
        fs::path f = here / "settings.db";
        c.spoil(f);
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
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogRecorder log;
        EXPECT_FALSE(store.flush());
        EXPECT_TRUE(log.contains("could not save"));
    }
    EXPECT_EQ(store.getInt("XP"), 2) << "memory keeps the write";
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    EXPECT_TRUE(store.flush());
    SettingsStore fresh(file);
    EXPECT_EQ(fresh.getInt("XP"), 2);
    EXPECT_EQ(fresh.getText("Level1"), "{}");
}

TEST(SettingsStoreMemory, a_store_made_in_memory_holds_values_but_saves_nothing) {
    SettingsStore store;
    EXPECT_FALSE(store.persistent());
    EXPECT_TRUE(store.file().empty());
    store.setText("k", "v");
    EXPECT_EQ(store.getText("k"), "v");
    EXPECT_FALSE(store.flush());
}

} // namespace
