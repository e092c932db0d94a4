#pragma once
// Writes a world's objects back as a scene file, or one object as a prefab file, in the stable
// form of docs/scene-format.md: the inverse of the scene loader. Loading what it writes gives the
// same world: the same objects, ids and references, the same field values bit for bit.
//
// With the provenance the loader kept (SceneProvenance), objects and components keep their ids,
// a prefab instance stays an instance that writes only what differs from its prefab or what its
// file overrode, and a component writes the fields its file wrote and those whose values differ
// from a new component of its type. A referenced object or component without an id gets the next
// free one. Objects made at run time are written as plain objects.
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include <string>

namespace engine {

class SceneWriter {
public:
    // The scene made of every top-level object of `world`. `file` names the scene in messages.
    // Throws SceneError for what a scene file cannot say (a reference out of the scene, a
    // component whose type is not registered, an object added deep inside a prefab instance).
    static nlohmann::ordered_json scene(World& world, const SceneSettings& settings, const std::string& file);
    // A prefab file: `root` and everything below it.
    static nlohmann::ordered_json prefab(Object& root, const std::string& file);
};

} // namespace engine
