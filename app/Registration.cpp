/*
 * Runs the engine modules' registration functions in a fixed order and then the game's, with a
 * flag that turns later calls into no-ops.
 */
#include "app/Registration.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/input/InputTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/services/ServicesTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"

namespace app {

void registerAllTypes() {
    static bool done = false;
    if (done) return;
    // Set before the calls below, so a nested call would return at once instead of registering
    // twice.
    done = true;
    // The engine, module by module, bottom up.
    engine::registerPhysicsTypes();
    engine::registerAudioTypes();
    engine::registerRenderTypes();
    engine::registerInputTypes();
    engine::registerAnimTypes();
    engine::registerUiTypes();
    engine::registerServicesTypes();
    // The game's components and assets.
    game::registerGameTypes();
}

} // namespace app
