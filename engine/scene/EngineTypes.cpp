/*
 * Runs the registration function of each engine module in turn and hooks scene settings up to the
 * physics world.
 */
#include "engine/scene/EngineTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    // A second call returns above, which also keeps the settings hook from being added twice.
    done = true;
    registerPhysicsTypes();
    registerRenderTypes();
    registerAudioTypes();
    registerAnimTypes();
    registerInputTypes();
    registerUiTypes();
    // A scene's gravity is the physics world's.
    SceneManager::addSettingsHook(
        [](World& world, const SceneSettings& s) { world.system<PhysicsWorld>().setGravity(s.gravity); });
}

} // namespace engine
