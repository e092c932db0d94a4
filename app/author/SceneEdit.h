#pragma once
// The frame of the authoring commands that change a scene: each SCENE is loaded, changed in a
// world of its own by an authoring operation, written back through the scene writer (ids and
// prefab instances kept) and replaced through a temporary file and a rename, only once the whole
// result is built. A scene that cannot be loaded, changed or written is left as it was.
#include "app/author/SceneFiles.h"

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Component;
class World;
} // namespace engine

namespace app::author {

// Changes the loaded world; writes its report of what it did to `report`. Returns "" when the
// world is to be written back, else the reason nothing is written.
using SceneEditor = std::function<std::string(engine::World& world, std::ostream& report)>;

// Runs `edit` on every SCENE of the command line; the exit code of the command (0: every scene
// written; 1: a scene failed).
int editScenes(const std::vector<std::string>& scenes, const SceneEditor& edit);

// Every component of the world that carries the authoring button `field` of `componentType`
// (InspectorButtonAttribute), with the name of the operation it runs.
struct ButtonTarget {
    engine::Component* component;
    std::string method;
};
std::vector<ButtonTarget> buttonTargets(engine::World& world, std::string_view componentType,
                                        std::string_view field);

} // namespace app::author
