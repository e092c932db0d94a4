#pragma once
// The player's key-value settings store: integers and texts by key, kept in one SQLite file.
// Every value lives in memory; writes are visible at once and reach the file only with flush(),
// which commits all of them in one transaction (WAL journal, synchronous=FULL), so a crash or a
// kill leaves either every old or every new value. The file format is in docs/settings-store.md.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    // The file the game keeps its store in, inside the data directory.
    static constexpr std::string_view kFileName = "settings.db";
    // How long opening or flushing waits for another process that holds the file.
    static constexpr int kBusyTimeoutMs = 1000;

    // Opens the store in `file`, creating it when missing. A file that SQLite finds damaged or
    // not a database (or whose table is not a store's) is renamed aside (never overwritten) and a
    // fresh, empty store takes its place. A file that cannot be written (read-only file or folder,
    // full disk, any other I/O error) is opened read-only when it can be: its values are loaded
    // and nothing is saved. Otherwise the store works in memory only and leaves the file as it
    // is. Another program's database (tables of its own, no settings table) is left byte for
    // byte, and the store works in memory only. Every way but a plain open logs one line that
    // names the file.
    explicit SettingsStore(std::filesystem::path file);
    // A store that lives in memory only: nothing it holds outlives the process.
    SettingsStore();
    // A store in memory only because the file cannot be used; `why` (a few words for the player,
    // such as "another copy of the game is running") is what saveProblem() says.
    static std::shared_ptr<SettingsStore> inMemoryBecause(std::string why);
    // Pending writes that were never flushed are dropped, as a crash would drop them.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // True when a value of either kind is stored under `key`.
    bool has(std::string_view key) const;
    // The integer under `key`; none when the key is missing, holds a text, or holds an integer
    // that does not fit 32 bits.
    std::optional<int32_t> getInt(std::string_view key) const;
    // The text under `key`; none when the key is missing or holds an integer.
    std::optional<std::string> getText(std::string_view key) const;

    // Stores an integer (the file keeps 64 bits; getInt reads only those that fit 32).
    void setInt(std::string_view key, int64_t value);
    void setText(std::string_view key, std::string_view value);

    // Commits every write since the last successful flush in one transaction. Returns false
    // (and logs why) when nothing could be made permanent; the writes then stay pending and the
    // next flush tries again. A memory-only store has nothing to flush to and returns false
    // without a word (opening said so once); so does a read-only one, unless its file and folder
    // take writes again, when it opens the file for writing and saves what it holds.
    bool flush();

    // What became of the file since the store opened it (or since the last look).
    enum class FileChange {
        None,     // the path still names the file the store has open
        Replaced, // another file was put at the path: the store now holds that file's values
        Deleted,  // nothing is at the path: the next flush makes a new file from the values held
    };
    // Looks whether the path still names the file the store has open (by device and inode). When
    // another file was put there, that file wins: the store drops its handle without applying its
    // journal to anything, removes that journal from beside the new file, reads the new file as
    // at a start (pending writes are dropped: they were made from the old values) and says so in
    // one line. flush() looks first on its own; a caller that loads a scene looks too, so the
    // progress shown is the file's. A memory-only or read-only store always answers None.
    FileChange checkFile();
    // True once after checkFile() (or a flush) found the file replaced and read the new one.
    bool takeReplaced();

    // Why nothing can be saved now, in a few words for the player ("the save folder is
    // read-only"); empty while saving works, and for a store made in memory on purpose. Set when
    // the store opens read-only or falls back to memory, and by a flush that fails; cleared by a
    // flush that works.
    const std::string& saveProblem() const { return saveProblem_; }

    // False for a memory-only store, also one that fell back to memory after a failed open.
    bool persistent() const { return db_ != nullptr; }
    // True when the values came from the file but nothing will be written to it.
    bool readOnly() const { return readOnly_; }
    // The file this store was opened on (empty for a store made in memory).
    const std::filesystem::path& file() const { return file_; }

private:
    using Value = std::variant<int64_t, std::string>;

    enum class Access { ReadWrite, ReadOnly };
    // A file's identity on its file system; zero while unknown.
    struct Identity {
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity identityOf(const std::filesystem::path& file);

    // Records the identity of the open file and its journal files (and the file's in the
    // "-id" note beside it, which tells a later launch whose journal a left-over "-wal" is).
    void rememberIdentity();
    // At a launch: a "-wal" journal left beside a file it does not belong to (the note names
    // another file) is moved aside, so SQLite never applies it to this one.
    void setAsideForeignJournal();
    // Drops the open handle without a checkpoint and removes this store's own journal files
    // from the path, when they are still there.
    void dropHandle();
    // A read-only store whose file and folder take writes again opens the file for writing,
    // keeping the values it holds; false (and read-only as before) when it cannot.
    bool reopenWritable();
    // Records why nothing can be saved, from an SQLite result code.
    void noteFailedSave(int rc);

    // Opens file_ and reads every value; read-write also prepares the file for saving. On failure
    // closes it again, fills `reason` and returns the SQLite result code.
    int openFile(Access access, std::string& reason);
    // openFile's answer for a database of another program, which is left as it is.
    static constexpr int kForeign = -1;
    // Opens file_ as the constructor promises: read-write, read-only, set aside or not at all.
    void open();
    // Opens file_ read-only after `why` kept it from being written; logs the outcome. `problem`
    // is the player's few words for saveProblem().
    void openReadOnly(const std::string& why, std::string_view problem);
    // Renames the store file and its journal files aside; returns the new name of the store file.
    std::optional<std::filesystem::path> setAside();
    void close();
    // Logs one line about a failed statement, naming the file.
    void fail(std::string_view doing) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    // Keys written since the last successful flush.
    std::set<std::string, std::less<>> pending_;
    Identity identity_;
    Identity walIdentity_;
    Identity shmIdentity_;
    bool replaced_ = false;
    std::string saveProblem_;
};

} // namespace engine
