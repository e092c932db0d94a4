// A process of its own that reads the progress a game left in a data folder, the way the next
// launch does, and prints what it found as one JSON object.
#include "app/Registration.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/DB.h"
#include "game/data/RecordJson.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: menus_readback DATA_FOLDER\n";
        return 2;
    }
    using Assets::Data::DB;
    using Assets::Data::RecordJson;
    const std::filesystem::path folder = argv[1];
    DB::useStore(std::make_shared<engine::SettingsStore>(folder / engine::SettingsStore::kFileName));
    DB::Load();
    nlohmann::ordered_json out;
    out["XP"] = DB::XP;
    out["LevelID"] = DB::currentLevelID;
    out["GOAds"] = DB::GOAds;
    out["level"] = nlohmann::json::parse(RecordJson::write(DB::currentlevel));
    out["locks"] = nlohmann::json::parse(RecordJson::write(DB::levelLocks));
    out["colors"] = nlohmann::json::parse(RecordJson::write(DB::birdColors));
    std::cout << out.dump() << "\n";
    DB::useStore(nullptr);
    return 0;
}
