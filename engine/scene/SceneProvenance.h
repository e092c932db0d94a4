#pragma once
// Where each loaded object and component came from: its id in the file that was loaded, whether it
// was built from a prefab's contents, the prefab a prefab instance's root instances, and which of
// its members that file wrote (an instance's overrides, an object's pose, a component's fields).
// The scene loader keeps these records and the scene writer reads them, so that a written scene
// keeps its ids and its prefab instances with only their overrides instead of flattening them.
#include "engine/core/Handle.h"
#include "engine/core/System.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

namespace engine {

class Object;
class Component;

class SceneProvenance : public System {
public:
    struct ObjectOrigin {
        // Built from a prefab file's contents, below an instance's root (the root itself counts as
        // the file's own when the loaded file wrote the instance).
        bool fromPrefab = false;
        // The object's id in the loaded file.
        std::optional<int64_t> id;
        // For the root of a prefab instance: the prefab's path ("Assets/Prefabs/Bird.json").
        std::string prefab;
        // Members the loaded file wrote for it: "name", "active", "position", "rotation", "scale".
        std::set<std::string, std::less<>> written;
        // The Euler angles its rotation was written with, to write them the same way again.
        std::optional<Vector3> euler;
    };
    struct ComponentOrigin {
        bool fromPrefab = false;
        std::optional<int64_t> id;
        // Fields the loaded file wrote for it, and "enabled".
        std::set<std::string, std::less<>> written;
    };

    // nullptr for objects and components the loader did not make (made at run time).
    const ObjectOrigin* find(const Object& o) const;
    const ComponentOrigin* find(const Component& c) const;
    // The record, made empty on first use.
    ObjectOrigin& at(const Object& o);
    ComponentOrigin& at(const Component& c);

    // Drops the records of objects and components that are gone, once enough of them may be: the
    // loader calls it before each build, so a long game that spawns prefabs keeps a bounded table.
    void forgetGone();
    size_t size() const { return objects_.size() + components_.size(); }

private:
    static uint64_t key(HandleId id) { return (uint64_t{id.slot} << 32) | id.generation; }
    std::unordered_map<uint64_t, ObjectOrigin> objects_;
    std::unordered_map<uint64_t, ComponentOrigin> components_;
    size_t liveAfterLastSweep_ = 0;
};

} // namespace engine
