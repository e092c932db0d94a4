#pragma once
// A text that tells worlds apart the way scene files can: every object (its place in the tree,
// name, active flag, keep flag and local pose to the bit) and every component (type, enabled flag,
// every described field to the bit, references as the place of their target). Two worlds with the
// same snapshot are the same world as far as a scene file can say. The format command compares
// the world it loaded with the world its output loads to, and refuses to write when they differ.
#include "engine/core/World.h"

#include <string>

namespace engine {

struct SceneSnapshot {
    // Throws SceneError for a value that has no written form (a non-finite number).
    static std::string of(World& world);
};

} // namespace engine
