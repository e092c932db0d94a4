#include "engine/platform/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

constexpr std::string_view kKindInt = "int";
constexpr std::string_view kKindText = "text";

// The column `value` has no declared type, so SQLite keeps integers as integers and texts as
// texts exactly as they were bound.
constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                     "key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL"
                                     ") WITHOUT ROWID";

// Prepares a fixed statement, steps it to its end and hands every row to `row`.
int run(sqlite3* db, const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        if (row) row(s);
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string columnText(sqlite3_stmt* s, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

int stepOnce(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc;
}

bool inUse(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A file SQLite finds damaged or not a database at all.
bool notAStore(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// True when this process may write `file` (checked with its effective rights).
bool writable(const std::filesystem::path& file) {
    return faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

// `file` as the path of an SQLite URI: every byte but letters, digits, "-._~/" percent-encoded.
std::string uriPath(const std::filesystem::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : file.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// "20250314-093005", the moment a file was set aside, in local time.
std::string stamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    open();
}

std::shared_ptr<SettingsStore> SettingsStore::inMemoryBecause(std::string why) {
    auto store = std::make_shared<SettingsStore>();
    store->saveProblem_ = std::move(why);
    return store;
}

void SettingsStore::open() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool existed = fs::exists(fs::symlink_status(file_, ec));
    if (existed && !fs::is_regular_file(file_, ec)) {
        Log::write("Settings store ", file_.string(),
                   " is not a file; progress is kept in memory only and will not be saved, and it is left "
                   "as it is");
        saveProblem_ = "something else is where the save file goes";
        return;
    }
    // A file the game may read but not write would open and then fail every save: say so once,
    // load it read-only and leave it as it is.
    if (existed && !writable(file_)) {
        int error = errno;
        openReadOnly(error == EACCES  ? std::string("the file is read-only")
                     : error == EROFS ? std::string("it is on a read-only file system")
                                      : std::strerror(error),
                     error == EACCES  ? "the save file is read-only"
                     : error == EROFS ? "the disk is read-only"
                                      : "the save file cannot be written");
        return;
    }
    if (existed) setAsideForeignJournal();
    std::string reason;
    int rc = openFile(Access::ReadWrite, reason);
    if (rc == SQLITE_OK) {
        rememberIdentity();
        return;
    }
    std::string name = file_.string();
    if (rc == kForeign) {
        Log::write("Settings store ", name, " is another program's database (", reason,
                   "); it is left as it is and progress is kept in memory only");
        saveProblem_ = "the save file belongs to another program";
        return;
    }
    if (inUse(rc)) {
        Log::write("Settings store ", name, " is in use by another process (", reason,
                   "); progress is kept in memory only and will not be saved");
        saveProblem_ = "the save file is in use by another program";
        return;
    }
    if (!existed) {
        Log::write("Settings store ", name, " cannot be created (", reason,
                   "); progress is kept in memory only and will not be saved");
        saveProblem_ = (rc & 0xff) == SQLITE_FULL ? "the disk is full" : "the save folder cannot be written";
        return;
    }
    // Only a file SQLite itself finds damaged or foreign is set aside. Anything else (a full
    // disk, a read-only folder, an I/O error) says nothing about the file, which may well hold
    // the player's progress intact.
    if (!notAStore(rc)) {
        openReadOnly(reason, (rc & 0xff) == SQLITE_FULL       ? "the disk is full"
                             : (rc & 0xff) == SQLITE_READONLY ? "the save folder is read-only"
                                                              : "the save file cannot be written");
        return;
    }
    std::optional<std::filesystem::path> aside = setAside();
    if (!aside) {
        Log::write("Settings store ", name, " is unreadable (", reason,
                   ") and cannot be moved aside; progress is kept in memory only and will not be saved");
        saveProblem_ = "the save file is damaged and cannot be moved aside";
        return;
    }
    std::string again;
    if (openFile(Access::ReadWrite, again) == SQLITE_OK) {
        rememberIdentity();
        Log::write("Settings store ", name, " is unreadable (", reason, "); kept it as ", aside->string(),
                   " and started an empty store");
        return;
    }
    Log::write("Settings store ", name, " is unreadable (", reason, "); kept it as ", aside->string(),
               "; a new store cannot be created (", again, "), so progress is kept in memory only");
    saveProblem_ = "a new save file cannot be made";
}

SettingsStore::~SettingsStore() {
    close();
}

void SettingsStore::openReadOnly(const std::string& why, std::string_view problem) {
    std::string reason;
    int rc = openFile(Access::ReadOnly, reason);
    if (rc == kForeign) {
        Log::write("Settings store ", file_.string(), " is another program's database (", reason,
                   "); it is left as it is and progress is kept in memory only");
        saveProblem_ = "the save file belongs to another program";
        return;
    }
    saveProblem_ = problem;
    if (rc == SQLITE_OK) {
        readOnly_ = true;
        Log::write("Settings store ", file_.string(), " cannot be written (", why,
                   "); progress is loaded from it but will not be saved", reason.empty() ? "" : " (", reason,
                   reason.empty() ? "" : ")");
        return;
    }
    Log::write("Settings store ", file_.string(), " cannot be written (", why, ") nor read (", reason,
               "); progress is kept in memory only and will not be saved, and the file is left as it is");
}

int SettingsStore::openFile(Access access, std::string& reason) {
    const bool readOnly = access == Access::ReadOnly;
    // Read-only, the file is read as it lies, without the locks and the shared index that SQLite
    // would have to create beside it (a full disk or a read-only folder cannot take them). Saves
    // still in the write-ahead journal are only found through that index: when the journal holds
    // any, the index is tried first.
    std::error_code ec;
    const bool journalHasSaves =
        readOnly && std::filesystem::file_size(file_.string() + "-wal", ec) > 0 && !ec;
    int rc = SQLITE_CANTOPEN;
    if (!readOnly) {
        rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
        for (bool immutable : {false, true}) {
            if (!immutable && !journalHasSaves) continue;
            std::string uri = "file:" + uriPath(file_) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
            rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            // Opening is lazy: the first read finds out whether the index can be made.
            if (rc == SQLITE_OK && !immutable) rc = run(db_, "SELECT count(*) FROM sqlite_master");
            if (rc == SQLITE_OK) {
                if (immutable && journalHasSaves)
                    reason = "the last saves, still in its journal, cannot be read";
                break;
            }
            sqlite3_close_v2(db_);
            db_ = nullptr;
        }
    }
    auto failed = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        // The system's own word says more than "disk I/O error": "No space left on device".
        if (int system = db_ ? sqlite3_system_errno(db_) : 0; system != 0 && (code & 0xff) == SQLITE_IOERR)
            reason += std::string(": ") + std::strerror(system);
        close();
        return code;
    };
    if (rc != SQLITE_OK) return failed(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    // Everything is read before anything is written, so a file that turns out not to be ours is
    // set aside exactly as it was found.
    std::string check;
    if ((rc = run(db_, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
             if (check.empty()) check = columnText(s, 0);
         })) != SQLITE_OK)
        return failed(rc);
    if (check != "ok") {
        reason = "damaged: " + check;
        close();
        return SQLITE_CORRUPT;
    }
    bool haveTable = false;
    if ((rc = run(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
                  [&](sqlite3_stmt*) { haveTable = true; })) != SQLITE_OK)
        return failed(rc);
    // A database with tables of its own but no settings table is another program's: nothing of
    // it is touched (not even its journal mode), and it is not set aside either.
    if (!haveTable) {
        int objects = 0;
        if ((rc = run(db_, "SELECT count(*) FROM sqlite_master",
                      [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); })) != SQLITE_OK)
            return failed(rc);
        if (objects > 0) {
            close();
            reason = "it has no settings table but " + std::to_string(objects) + " other objects";
            return kForeign;
        }
    }
    int skipped = 0;
    if (haveTable && (rc = run(db_, "SELECT key, kind, value FROM settings", [&](sqlite3_stmt* s) {
                          std::string kind = columnText(s, 1);
                          int type = sqlite3_column_type(s, 2);
                          if (kind == kKindInt && type == SQLITE_INTEGER)
                              values_[columnText(s, 0)] = static_cast<int64_t>(sqlite3_column_int64(s, 2));
                          else if (kind == kKindText && type == SQLITE_TEXT)
                              values_[columnText(s, 0)] = columnText(s, 2);
                          else
                              ++skipped;
                      })) != SQLITE_OK) {
        // A table of that name without these columns belongs to some other program.
        if ((rc & 0xff) == SQLITE_ERROR) {
            failed(rc);
            reason = "its settings table is not a settings store's: " + reason;
            return SQLITE_NOTADB;
        }
        return failed(rc);
    }
    if (skipped > 0)
        Log::write("Settings store ", file_.string(), ": ignored ", skipped,
                   " entries whose kind is unknown or does not match their value");
    if (readOnly) return SQLITE_OK;

    // SQLite opens a file it may not write read-only without a word; saving would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        close();
        reason = "the file is read-only";
        return SQLITE_READONLY;
    }
    std::string journal;
    if ((rc = run(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { journal = columnText(s, 0); })) !=
        SQLITE_OK)
        return failed(rc);
    if (journal != "wal") {
        reason = "the file cannot use a write-ahead journal";
        close();
        return SQLITE_CANTOPEN;
    }
    if ((rc = run(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(rc);
    if ((rc = run(db_, kCreateTable)) != SQLITE_OK) return failed(rc);

    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {"BEGIN IMMEDIATE", &begin_},
        {"INSERT OR REPLACE INTO settings (key, kind, value) VALUES (?1, ?2, ?3)", &upsert_},
        {"COMMIT", &commit_},
        {"ROLLBACK", &rollback_},
    };
    for (auto [sql, statement] : statements)
        if ((rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr)) !=
            SQLITE_OK)
            return failed(rc);
    return SQLITE_OK;
}

std::optional<std::filesystem::path> SettingsStore::setAside() {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string base = file_.string() + ".unreadable-" + stamp();
    std::string aside = base;
    for (int n = 2;
         fs::exists(fs::symlink_status(aside, ec)) || fs::exists(fs::symlink_status(aside + "-wal", ec)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file_, aside, ec);
    if (ec) return std::nullopt;
    // The journal files belong to the set-aside file: SQLite finds them again under its new name.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path journal = file_.string() + suffix;
        if (fs::exists(fs::symlink_status(journal, ec))) fs::rename(journal, aside + suffix, ec);
    }
    return fs::path(aside);
}

SettingsStore::Identity SettingsStore::identityOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

namespace {

std::filesystem::path beside(const std::filesystem::path& file, std::string_view suffix) {
    return file.string() + std::string(suffix);
}

constexpr std::string_view kIdSuffix = "-id";

} // namespace

void SettingsStore::rememberIdentity() {
    identity_ = identityOf(file_);
    walIdentity_ = identityOf(beside(file_, "-wal"));
    shmIdentity_ = identityOf(beside(file_, "-shm"));
#ifndef __EMSCRIPTEN__
    // A page's files get new inodes at every load, so the note would mislead there; nothing but
    // the page itself can replace them anyway.
    std::string note = std::to_string(identity_.device) + " " + std::to_string(identity_.inode) + "\n";
    std::filesystem::path notePath = beside(file_, kIdSuffix);
    std::ifstream in(notePath, std::ios::binary);
    std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (old == note) return;
    // Written beside and renamed into place: a kill leaves the old note or the new, never half of
    // one (half a note would disown the file's own journal at the next launch).
    const std::filesystem::path temporary = notePath.string() + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << note;
        if (!out.flush()) return;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, notePath, ec);
#endif
}

void SettingsStore::setAsideForeignJournal() {
#ifndef __EMSCRIPTEN__
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wal = beside(file_, "-wal");
    if (fs::file_size(wal, ec) == 0 || ec) return;
    std::ifstream in(beside(file_, kIdSuffix));
    uint64_t device = 0, inode = 0;
    // Without a note (a store written before the note existed) the journal is trusted.
    if (!(in >> device >> inode)) return;
    if (Identity{device, inode} == identityOf(file_)) return;
    std::string aside = file_.string() + ".journal-of-another-file-" + stamp();
    for (int n = 2; fs::exists(fs::symlink_status(aside + "-wal", ec)); ++n)
        aside = file_.string() + ".journal-of-another-file-" + stamp() + "-" + std::to_string(n);
    fs::rename(wal, aside + "-wal", ec);
    if (ec) {
        // Left where it is, SQLite would apply it to this file: use none of it this run.
        Log::write("Settings store ", file_.string(),
                   ": the journal beside it belongs to another file and "
                   "cannot be moved aside (",
                   ec.message(), ")");
        return;
    }
    fs::path shm = beside(file_, "-shm");
    if (fs::exists(fs::symlink_status(shm, ec))) fs::rename(shm, aside + "-shm", ec);
    Log::write("Settings store ", file_.string(),
               " was replaced after the last run; the journal left by "
               "that run belongs to the old file and was kept as ",
               aside, "-wal, not applied");
#endif
}

void SettingsStore::dropHandle() {
    if (db_) {
        // Closing would otherwise copy the journal into the old file and delete the journal by its
        // name, which may by now be the replacement's.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const std::pair<const char*, Identity> journals[] = {{"-wal", walIdentity_}, {"-shm", shmIdentity_}};
        for (const auto& [suffix, identity] : journals) {
            std::filesystem::path journal = beside(file_, suffix);
            if (identity != Identity{} && identityOf(journal) == identity) ::unlink(journal.c_str());
        }
    }
    close();
    identity_ = walIdentity_ = shmIdentity_ = {};
}

SettingsStore::FileChange SettingsStore::checkFile() {
    if (!db_ || readOnly_ || identity_ == Identity{}) return FileChange::None;
    const Identity now = identityOf(file_);
    if (now == identity_) return FileChange::None;
    const std::string name = file_.string();
    if (now == Identity{}) {
        // Deleted: a new file is made now and takes every value held at the next flush.
        std::map<std::string, Value, std::less<>> held = std::move(values_);
        dropHandle();
        std::string reason;
        if (openFile(Access::ReadWrite, reason) == SQLITE_OK) {
            rememberIdentity();
            Log::write("Settings store ", name,
                       " was deleted while the game ran; a new one is made from the "
                       "progress in memory");
        } else {
            Log::write("Settings store ", name,
                       " was deleted while the game ran and a new one cannot be made (", reason,
                       "); progress is kept in memory only");
            saveProblem_ = "a new save file cannot be made";
        }
        values_ = std::move(held);
        for (const auto& entry : values_)
            pending_.insert(entry.first);
        return FileChange::Deleted;
    }
    // Replaced: the new file wins, as it would at a start.
    dropHandle();
    saveProblem_.clear();
    open();
    replaced_ = true;
    Log::write("Settings store ", name,
               " was replaced while the game ran; progress reloaded from the new file");
    return FileChange::Replaced;
}

bool SettingsStore::takeReplaced() {
    return std::exchange(replaced_, false);
}

void SettingsStore::noteFailedSave(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        saveProblem_ = "the disk is full";
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        saveProblem_ = "the save file is in use by another program";
        break;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        saveProblem_ = "the save file is read-only";
        break;
    default:
        saveProblem_ = "the last save failed";
        break;
    }
}

void SettingsStore::close() {
    for (sqlite3_stmt** s : {&begin_, &upsert_, &commit_, &rollback_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
    values_.clear();
    pending_.clear();
}

void SettingsStore::fail(std::string_view doing) const {
    Log::write("Settings store ", file_.string(), ": could not save (", doing, ": ", sqlite3_errmsg(db_),
               "); the changes stay pending");
}

bool SettingsStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<int32_t> SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const int64_t* value = std::get_if<int64_t>(&it->second);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

std::optional<std::string> SettingsStore::getText(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    const std::string* value = std::get_if<std::string>(&it->second);
    if (!value) return std::nullopt;
    return *value;
}

void SettingsStore::setInt(std::string_view key, int64_t value) {
    auto [it, added] = values_.insert_or_assign(std::string(key), value);
    pending_.insert(it->first);
}

void SettingsStore::setText(std::string_view key, std::string_view value) {
    auto [it, added] = values_.insert_or_assign(std::string(key), std::string(value));
    pending_.insert(it->first);
}

bool SettingsStore::reopenWritable() {
    namespace fs = std::filesystem;
    // Only when the file and its folder take writes now (the player gave the rights back).
    const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    if (!writable(file_) || faccessat(AT_FDCWD, folder.c_str(), W_OK, AT_EACCESS) != 0) return false;
    std::map<std::string, Value, std::less<>> held = std::move(values_);
    std::set<std::string, std::less<>> pending = std::move(pending_);
    close();
    saveProblem_.clear();
    std::string reason;
    if (openFile(Access::ReadWrite, reason) != SQLITE_OK) {
        // Still not: back to reading it as it lies, quietly (opening said why once).
        openFile(Access::ReadOnly, reason);
        readOnly_ = db_ != nullptr;
        saveProblem_ = "the save file cannot be written";
        values_ = std::move(held);
        pending_ = std::move(pending);
        return false;
    }
    rememberIdentity();
    // What the game holds wins over the file, which it read at the start and could not change.
    values_ = std::move(held);
    pending_ = std::move(pending);
    Log::write("Settings store ", file_.string(), " can be written again; saving");
    return true;
}

bool SettingsStore::flush() {
    if (readOnly_ && !pending_.empty() && !reopenWritable()) return false;
    if (!db_ || readOnly_) return false;
    // Values read from a file that has since been replaced must not overwrite the new one.
    if (checkFile() == FileChange::Replaced) return false;
    if (!db_) return false;
    if (pending_.empty()) return true;
    if (int rc = stepOnce(begin_); rc != SQLITE_DONE) {
        fail("starting the transaction");
        noteFailedSave(rc);
        return false;
    }
    auto abandon = [&](std::string_view doing, int rc) {
        fail(doing);
        noteFailedSave(rc);
        stepOnce(rollback_);
        return false;
    };
    for (const std::string& key : pending_) {
        const Value& value = values_.find(key)->second;
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (const int64_t* number = std::get_if<int64_t>(&value)) {
            sqlite3_bind_text64(upsert_, 2, kKindInt.data(), kKindInt.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int64(upsert_, 3, *number);
        } else {
            const std::string& text = std::get<std::string>(value);
            sqlite3_bind_text64(upsert_, 2, kKindText.data(), kKindText.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_text64(upsert_, 3, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
        }
        int rc = stepOnce(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) return abandon("writing \"" + key + "\"", rc);
    }
    if (int rc = stepOnce(commit_); rc != SQLITE_DONE) return abandon("committing", rc);
    pending_.clear();
    saveProblem_.clear();
    // The journal files exist once the first transaction has run.
    if (walIdentity_ == Identity{}) rememberIdentity();
    DataDirectory::persist();
    return true;
}

} // namespace engine
