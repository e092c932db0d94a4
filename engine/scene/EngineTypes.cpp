#include "engine/scene/EngineTypes.h"

namespace engine {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
}

} // namespace engine
