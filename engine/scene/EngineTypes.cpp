#include "engine/scene/EngineTypes.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();
    registerAudioTypes();
    registerAnimTypes();
}

} // namespace engine
