/*
 * Maps level numbers to scene names and back, and keeps the current level in DB in line with them.
 * settleCurrentLevel replaces a current level that has no scene file. openLevelOfScene starts from
 * a scene's name and either makes its level current or only loads that level's record. Where the
 * current level changes, its number is set before DB::LoadLevels is called.
 */
#include "game/menus/LevelScenes.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"
#include "game/data/DB.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace game {

namespace {
constexpr const char* kPlayedEvent = "Level_Played";
constexpr const char* kLevelParameter = "Level";
constexpr int kFirstLevel = 1;
// Four digits keep the number at 9999 or below, so std::stoi cannot overflow.
constexpr size_t kMostLevelDigits = 4;
} // namespace

using Assets::Data::DB;

std::string levelSceneName(int levelID) {
    return std::to_string(levelID);
}

bool levelSceneExists(int levelID) {
    const std::string name = levelSceneName(levelID);
    if (!engine::SceneManager::isPlainName(name)) return false;
    // With an error code passed in, a failed lookup counts as no scene instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(
        engine::AssetDatabase::instance().fullPath("Assets/Scenes/" + name + ".json"), ec);
}

std::optional<int> levelOfScene(std::string_view sceneName) {
    // Refusing a leading zero gives each level one name: "2" is level 2, while "02" and "0" are
    // none.
    if (sceneName.empty() || sceneName.size() > kMostLevelDigits || sceneName.front() == '0')
        return std::nullopt;
    if (!std::all_of(sceneName.begin(), sceneName.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(std::string(sceneName));
}

void settleCurrentLevel() {
    if (levelSceneExists(DB::currentLevelID)) return;
    engine::Log::write("Levels: the saved level ", DB::currentLevelID, " has no scene; starting level ",
                       kFirstLevel, " instead");
    DB::currentLevelID = kFirstLevel;
    DB::LoadLevels();
}

void openLevelOfScene(std::string_view sceneName) {
    const std::optional<int> level = levelOfScene(sceneName);
    if (!level) return;
    if (DB::currentlevel && DB::recordLevelID() == *level) return;
    const Assets::Data::LevelLock* lock = nullptr;
    if (DB::levelLocks)
        for (const auto& l : *DB::levelLocks)
            if (l && l->LevelId == *level) {
                lock = l.get();
                break;
            }
    // The pointer is still null when there is no list or no entry for the level, which is then
    // handled like a locked one.
    if (lock && !lock->Locked) {
        DB::currentLevelID = *level;
        DB::LoadLevels();
        return;
    }
    DB::LoadLevel(*level);
    engine::Log::write("Level ", *level, " is ", lock ? "locked" : "not in the level list",
                       ": it is played and recorded as level ", *level, ", and the current level stays ",
                       DB::currentLevelID);
}

void logLevelPlayed(int levelID) {
    engine::Analytics::instance().logEvent(kPlayedEvent, kLevelParameter, std::to_string(levelID));
}

} // namespace game
