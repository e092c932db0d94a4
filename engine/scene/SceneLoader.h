#pragma once
// Builds objects from scene and prefab files (format: docs/scene-format.md).
#include "engine/core/SceneSettings.h"
#include "engine/core/World.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

class SceneLoader {
public:
    // Checks a whole scene file without touching the world; throws SceneError.
    static nlohmann::json readScene(const std::string& canonicalPath);
    // Reads the "settings" member of a parsed scene.
    static SceneSettings settings(const nlohmann::json& scene, const std::string& file);
    // Builds the objects of a parsed scene into `world`; throws SceneError (objects built so far
    // are destroyed again).
    static void build(World& world, const nlohmann::json& scene, const std::string& file);
    // Instances a prefab file at the top level (or under `parent`).
    static Object* instantiatePrefab(World& world, const std::string& prefabPath, Object* parent = nullptr);
};

} // namespace engine
