// The store's file changed under it by others: replaced or deleted while the game runs, replaced
// after a killed run left its journal, another program's database, a second copy of the game.
#include "engine/platform/FolderLock.h"
#include "engine/platform/SettingsStore.h"

#include "tests/support/KilledChild.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using engine::FolderLock;
using engine::SettingsStore;
using testsupport::KilledChild;
using testsupport::LogRecorder;
using testsupport::ScratchDir;
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What SQLite itself says of the file: "ok" for an undamaged database.
std::string integrity(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return result;
}

// A valid store of another run (a backup, a synced copy) at `file`, closed cleanly.
void makeOtherStore(const fs::path& file, int xp, int level) {
    SettingsStore other(file);
    other.setInt("XP", xp);
    other.setInt("LevelID", level);
    other.setText("Level2", "{\"HighScore\":9999}");
    ASSERT_TRUE(other.flush());
}

class SettingsStoreFileTest : public testing::Test {
protected:
    ScratchDir dir;
    fs::path file = dir / "settings.db";
    fs::path backup = dir / "backup.db";
};

TEST_F(SettingsStoreFileTest,
       a_store_renamed_over_the_file_between_two_saves_wins_and_keeps_only_later_saves) {
    SettingsStore store(file);
    store.setInt("XP", 23);
    store.setText("Level1", "{\"HighScore\":5}");
    ASSERT_TRUE(store.flush());
    makeOtherStore(backup, 9999, 2);

    // The old run's next changes are made from the old values: they must reach no file.
    store.setInt("XP", 24);
    fs::rename(backup, file);
    LogRecorder log;
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.takeReplaced());
    EXPECT_FALSE(store.takeReplaced());
    EXPECT_EQ(log.count("was replaced while the game ran"), 1u);
    EXPECT_EQ(store.getInt("XP"), 9999);
    EXPECT_EQ(store.getInt("LevelID"), 2);
    EXPECT_FALSE(store.has("Level1"));
    EXPECT_TRUE(store.saveProblem().empty());

    // What happens after the reload is saved into the replacement.
    store.setInt("TutDone", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.checkFile(), SettingsStore::FileChange::None);

    // The next launch (this run still open, as after a kill) finds the replacement whole, with the
    // later save and nothing of the old run.
    EXPECT_EQ(integrity(file), "ok");
    SettingsStore next(file);
    EXPECT_EQ(next.getInt("XP"), 9999);
    EXPECT_EQ(next.getInt("TutDone"), 1);
    EXPECT_EQ(next.getText("Level2"), "{\"HighScore\":9999}");
    EXPECT_FALSE(next.has("Level1"));
}

TEST_F(SettingsStoreFileTest, a_scene_load_looks_too_and_reads_the_replacement) {
    SettingsStore store(file);
    store.setInt("XP", 23);
    ASSERT_TRUE(store.flush());
    makeOtherStore(backup, 9999, 2);
    fs::rename(backup, file);
    EXPECT_EQ(store.checkFile(), SettingsStore::FileChange::Replaced);
    EXPECT_TRUE(store.takeReplaced());
    EXPECT_EQ(store.getInt("XP"), 9999);
    EXPECT_EQ(store.checkFile(), SettingsStore::FileChange::None);
}

TEST_F(SettingsStoreFileTest, a_deleted_store_is_made_anew_from_the_progress_in_memory) {
    for (bool journalsToo : {false, true}) {
        SCOPED_TRACE(journalsToo ? "the file and its journals deleted" : "only the file deleted");
        fs::remove(file);
        fs::remove(file.string() + "-wal");
        fs::remove(file.string() + "-shm");
        SettingsStore store(file);
        store.setInt("XP", 23);
        store.setText("Level1", "{\"HighScore\":5}");
        ASSERT_TRUE(store.flush());
        fs::remove(file);
        if (journalsToo) {
            fs::remove(file.string() + "-wal");
            fs::remove(file.string() + "-shm");
        }
        store.setInt("XP", 30);
        LogRecorder log;
        ASSERT_TRUE(store.flush());
        EXPECT_EQ(log.count("was deleted while the game ran"), 1u);
        EXPECT_FALSE(store.takeReplaced());
        EXPECT_EQ(integrity(file), "ok");
        SettingsStore next(file);
        EXPECT_EQ(next.getInt("XP"), 30);
        EXPECT_EQ(next.getText("Level1"), "{\"HighScore\":5}");
    }
}

TEST_F(SettingsStoreFileTest, a_journal_left_by_a_killed_run_is_never_applied_to_a_file_put_in_its_place) {
    // The killed run saved into its journal, which a clean close would have folded into its file.
    const KilledChild::Outcome outcome = KilledChild::run(
        [&](const KilledChild::Report& report) {
            SettingsStore store(file);
            for (int64_t xp = 1;; ++xp) {
                store.setInt("XP", xp);
                store.setText("Level1", std::string(3000, 'x'));
                if (store.flush()) report(xp);
            }
        },
        std::chrono::milliseconds(200), KilledChild::From::FirstReport);
    ASSERT_TRUE(outcome.killed);
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);

    makeOtherStore(backup, 9999, 2);
    fs::rename(backup, file);
    LogRecorder log;
    SettingsStore store(file);
    EXPECT_EQ(log.count("belongs to the old file"), 1u);
    EXPECT_EQ(store.getInt("XP"), 9999);
    EXPECT_FALSE(store.has("Level1"));
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(integrity(file), "ok");
    // The journal is kept aside, not lost.
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        keptAside = keptAside ||
                    entry.path().filename().string().find(".journal-of-another-file-") != std::string::npos;
    EXPECT_TRUE(keptAside);

    // The store's own journal after a kill is still applied: no save of a killed run is lost.
    const KilledChild::Outcome again = KilledChild::run(
        [&](const KilledChild::Report& report) {
            SettingsStore own(file);
            for (int64_t xp = 10000;; ++xp) {
                own.setInt("XP", xp);
                if (own.flush()) report(xp);
            }
        },
        std::chrono::milliseconds(100), KilledChild::From::FirstReport);
    ASSERT_TRUE(again.killed && again.lastReport);
    SettingsStore after(file);
    EXPECT_GE(after.getInt("XP").value_or(0), *again.lastReport);
}

TEST_F(SettingsStoreFileTest, another_programs_database_is_left_byte_for_byte_and_the_store_works_in_memory) {
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                               "INSERT INTO notes (text) VALUES ('shopping'), ('birthdays');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const std::string before = bytesOf(file);
    for (bool readOnlyFile : {false, true}) {
        SCOPED_TRACE(readOnlyFile ? "read-only" : "writable");
        fs::permissions(file, readOnlyFile ? fs::perms::owner_read
                                           : fs::perms::owner_read | fs::perms::owner_write);
        LogRecorder log;
        {
            SettingsStore store(file);
            EXPECT_FALSE(store.persistent());
            EXPECT_EQ(store.saveProblem(), "the save file belongs to another program");
            EXPECT_EQ(log.count("is another program's database"), 1u);
            store.setInt("XP", 5);
            EXPECT_EQ(store.getInt("XP"), 5);
            EXPECT_FALSE(store.flush());
        }
        EXPECT_EQ(bytesOf(file), before);
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
        EXPECT_FALSE(fs::exists(file.string() + "-shm"));
        size_t entries =
            static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
        EXPECT_EQ(entries, 1u);
    }
}

TEST_F(SettingsStoreFileTest, the_reason_saving_is_impossible_is_there_until_a_save_works) {
    SettingsStore store(file);
    store.setInt("XP", 1);
    ASSERT_TRUE(store.flush());
    EXPECT_TRUE(store.saveProblem().empty());
    // Another program holds the file: the save fails and says why in a few words.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.setInt("XP", 2);
    {
        LogRecorder quiet;
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(store.saveProblem(), "the save file is in use by another program");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.saveProblem().empty());
    EXPECT_TRUE(SettingsStore().saveProblem().empty());
    EXPECT_EQ(SettingsStore::inMemoryBecause("another copy of the game is running")->saveProblem(),
              "another copy of the game is running");
}

// One copy owns a data folder; a copy that is gone, however it ended, never blocks the next.
TEST(FolderLockTest, a_second_process_finds_the_folder_taken_until_the_first_is_gone) {
    ScratchDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        FolderLock lock(dir.path());
        char state = lock.state() == FolderLock::State::Owned ? 'o' : 'x';
        (void)!write(ready[1], &state, 1);
        for (int i = 0; i < 2000; ++i)
            usleep(10000);
        _exit(0);
    }
    char state = 0;
    ASSERT_EQ(read(ready[0], &state, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(state, 'o');
    {
        FolderLock second(dir.path());
        EXPECT_EQ(second.state(), FolderLock::State::HeldElsewhere);
        EXPECT_TRUE(second.heldElsewhere());
    }
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    FolderLock next(dir.path());
    EXPECT_EQ(next.state(), FolderLock::State::Owned);
    // A folder that is not there has no lock to share.
    FolderLock none(dir.path() / "missing");
    EXPECT_EQ(none.state(), FolderLock::State::Unavailable);
}

} // namespace
