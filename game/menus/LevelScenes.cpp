/*
 * Ties a level number to its scene file and its analytics event, using the same decimal text for
 * both.
 */
#include "game/menus/LevelScenes.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Analytics.h"

#include <filesystem>
#include <system_error>

namespace game {

namespace {
constexpr const char* kPlayedEvent = "Level_Played";
constexpr const char* kLevelParameter = "Level";
} // namespace

std::string levelSceneName(int levelID) {
    return std::to_string(levelID);
}

bool levelSceneExists(int levelID) {
    const std::string name = levelSceneName(levelID);
    // Checked before the name becomes part of a path.
    if (!engine::SceneManager::isPlainName(name)) return false;
    std::error_code ec;
    // With the error code a failed lookup gives false instead of throwing, and a folder of that
    // name does not count.
    return std::filesystem::is_regular_file(
        engine::AssetDatabase::instance().fullPath("Assets/Scenes/" + name + ".json"), ec);
}

void logLevelPlayed(int levelID) {
    engine::Analytics::instance().logEvent(kPlayedEvent, kLevelParameter, std::to_string(levelID));
}

} // namespace game
