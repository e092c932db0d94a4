#pragma once
// The settings a scene carries for the whole world (the fixed step length, gravity), and the hooks
// through which each module applies its part of them after a scene load. A module registers its
// hook together with its types, so the scene layer never needs to know which modules listen.
#include "engine/core/Vector3.h"

#include <functional>
#include <string_view>

namespace engine {

class World;

struct SceneSettings {
    float fixedDeltaTime = 0.02f;
    Vector3 gravity{0.0f, -9.81f, 0.0f};
};

using SceneSettingsHook = std::function<void(World&, const SceneSettings&)>;

// Registers a module's hook under the module's name; registering the same name again replaces the
// earlier hook, so registration can run more than once.
void setSceneSettingsHook(std::string_view module, SceneSettingsHook hook);

// Applies `s` to `world`: the fixed step length, then every module's hook in registration order.
void applySceneSettings(World& world, const SceneSettings& s);

} // namespace engine
