#pragma once
// Checks a scene or prefab file before anyone plays it. The file is loaded into a world of its own
// without running a frame; every problem the loader finds is reported, not just the first
// (unknown types and fields, references that name nothing, bad values, prefabs that cannot be
// instanced), and so is every name bound at run time that has no target: UI handlers, scheduled
// calls, animation events and hook classes (see Fields::binding and Fields::schedules).
#include <string>
#include <vector>

namespace engine {

struct SceneCheck {
    // Every problem of the file at a canonical asset path, one message each naming the file and the
    // object path; empty when the file is sound. The asset database's root is where it is read.
    static std::vector<std::string> check(const std::string& canonicalPath);
    // Files below Assets/Prefabs/ are prefabs (one object); any other is a scene.
    static bool isPrefabPath(const std::string& canonicalPath);
};

} // namespace engine
