/*
 * Loads scenes by name, at once or at the end of the frame. A deferred request stores only the
 * name; endOfFrame hands it to loadNow, which reads the file, builds its objects beside the
 * running ones and then destroys the old roots that are not kept. A refused name, a missing file
 * or a SceneError returns false with the message in lastError_, and current_ changes only after a
 * complete load.
 */
#include "engine/scene/SceneManager.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/PlainName.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace engine {

bool SceneManager::isPlainName(std::string_view name) {
    return engine::isPlainName(name, kMaxNameLength);
}

bool SceneManager::acceptName(std::string_view name) {
    if (isPlainName(name)) return true;
    lastError_ = "scene name " + quoteName(name) + " refused: use letters, digits, '-' and '_' only";
    Log::error(lastError_);
    return false;
}

// The file is not looked up here, so true means only that the name is plain. A later request in
// the same frame replaces an earlier one; a refused one leaves it pending.
bool SceneManager::load(std::string_view name) {
    if (!acceptName(name)) return false;
    pending_ = std::string(name);
    return true;
}

void SceneManager::endOfFrame(World& world) {
    if (!pending_) return;
    std::string name = std::move(*pending_);
    // Cleared before loading, so a load() called while the scene is being built stays pending for
    // the next endOfFrame.
    pending_.reset();
    endingFrame_ = true;
    loadNow(world, name);
    endingFrame_ = false;
}

std::vector<std::string> SceneManager::sceneNames() {
    std::vector<std::string> names;
    const AssetDatabase& assets = AssetDatabase::instance();
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception. "Level_1.json" is listed as Level_1, while "my level.json" is skipped for its
    // space.
    for (const auto& entry : std::filesystem::directory_iterator(assets.fullPath("Assets/Scenes"), ec)) {
        const std::filesystem::path& p = entry.path();
        if (p.extension() == ".json" && isPlainName(p.stem().string())) names.push_back(p.stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// One step shared by all managers, constructed on first use.
std::function<void()>& beforeLoad() {
    static std::function<void()> step;
    return step;
}

} // namespace

void SceneManager::setBeforeLoad(std::function<void()> step) {
    beforeLoad() = std::move(step);
}

bool SceneManager::loadNow(World& world, std::string_view name) {
    ZV_ASSERT(!world.inFrame() || endingFrame_,
              "SceneManager::loadNow was called inside a frame; load() loads at the frame's end");
    if (!acceptName(name)) return false;
    // Runs ahead of the file checks, so also for a load that then finds no file, but not for a
    // refused name.
    if (beforeLoad()) beforeLoad()();
    const std::string file = "Assets/Scenes/" + std::string(name) + ".json";
    std::error_code ec;
    const std::filesystem::path root = AssetDatabase::instance().root();
    if (!std::filesystem::is_directory(root, ec)) {
        lastError_ = "the assets folder " + quoteName(root.string()) + " does not exist";
        Log::error(lastError_);
        return false;
    }
    if (!std::filesystem::is_regular_file(AssetDatabase::instance().fullPath(file), ec)) {
        // A mistyped name: say which names there are, in one message.
        lastError_ = "no scene named '" + std::string(name) + "'; the scenes are:";
        for (const std::string& n : sceneNames())
            lastError_ += " " + n;
        Log::error(lastError_);
        return false;
    }
    try {
        nlohmann::json scene = SceneLoader::readScene(file);
        SceneSettings s = SceneLoader::settings(scene, file);
        // Build the new scene beside the old one, so a refused file leaves the running scene alone.
        std::vector<Object*> old = world.roots();
        SceneLoader::build(world, scene, file);
        // The list was taken before the build, so with A and B running and C just built, only A
        // and B can be destroyed here.
        for (Object* o : old)
            if (!o->keepsAcrossLoads() && !o->isDestroyed()) o->destroy();
        world.clearDestroyedNow();
        settings_ = s;
        // Every module applies its part (physics its gravity) through its settings hook.
        applySceneSettings(world, s);
    } catch (const SceneError& e) {
        lastError_ = e.what();
        Log::error(lastError_);
        return false;
    }
    current_ = std::string(name);
    lastError_.clear();
    return true;
}

} // namespace engine
