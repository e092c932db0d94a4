// The settings store file as arbitrary bytes: opened as the game opens it (a damaged file is set
// aside, a readable one read), the progress loaded from it, then one save. A save that reports
// success is there when the store is opened again.
#include "engine/platform/SettingsStore.h"
#include "game/data/DB.h"
#include "tests/fuzz/FuzzSupport.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// True when the file's schema holds triggers or views: SQL of the file's own then runs with every
// write, and what a save leaves is up to that SQL, not to the store.
bool runsSqlOfItsOwn(const fs::path& file) {
    sqlite3* db = nullptr;
    bool found = false;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type IN ('trigger', 'view')", -1, &s,
                               nullptr) == SQLITE_OK)
            found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUp();
    const fs::path dir = fuzzsupport::scratch() / "store";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const fs::path file = dir / engine::SettingsStore::kFileName;
    fuzzsupport::writeFile(file, fuzzsupport::text(data, size));

    bool saved = false;
    {
        auto store = std::make_shared<engine::SettingsStore>(file);
        Assets::Data::DB::useStore(store);
        Assets::Data::DB::Load();
        store->setInt("FuzzMark", 4321);
        saved = store->flush();
        Assets::Data::DB::useStore(nullptr);
    }
    if (saved && !runsSqlOfItsOwn(file)) {
        engine::SettingsStore again(file);
        if (again.getInt("FuzzMark") != 4321)
            fuzzsupport::broken("a save that reported success is not there");
    }
    return 0;
}
