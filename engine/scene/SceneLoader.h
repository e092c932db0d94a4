#pragma once
// Builds objects from scene and prefab files (format: docs/scene-format.md).
#include "engine/core/SceneSettings.h"
#include "engine/core/World.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

class SceneLoader {
public:
    // Positions, scales, rotation numbers and collider sizes beyond this many units (in the file or
    // in the world, once composed with the parents) are refused, naming the field.
    static constexpr float kMaxCoordinate = 1e6f;
    // Checks a whole scene file without touching the world; throws SceneError.
    static nlohmann::json readScene(const std::string& canonicalPath);
    // Reads the "settings" member of a parsed scene.
    static SceneSettings settings(const nlohmann::json& scene, const std::string& file);
    // Builds the objects of a parsed scene into `world`; throws SceneError (objects built so far
    // are destroyed again). Each object and component built gets its provenance (SceneProvenance).
    // With `problems` the build checks instead: every refused part adds its message there and is
    // left out, and the rest is built (a scene that is not sound at all still throws).
    static void build(World& world, const nlohmann::json& scene, const std::string& file,
                      std::vector<std::string>* problems = nullptr);
    // Builds a prefab file's own object at the top level as the loaded file, with its own ids, for
    // the authoring commands that check or rewrite the prefab; throws like build.
    static Object* buildPrefabFile(World& world, const nlohmann::json& prefab, const std::string& file,
                                   std::vector<std::string>* problems = nullptr);
    // Instances a prefab file at the top level (or under `parent`); its root remembers the prefab.
    // Throws SceneError for a refused prefab and leaves the world as it was: whatever this call
    // built is destroyed, nothing else.
    static Object* instantiatePrefab(World& world, const std::string& prefabPath, Object* parent = nullptr);
};

} // namespace engine
