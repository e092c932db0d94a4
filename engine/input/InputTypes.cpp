/*
 * Adds InputSettings to the shared type registry as an asset type, under the name given here.
 */
#include "engine/input/InputTypes.h"

#include "engine/input/InputSettings.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void registerInputTypes() {
    TypeRegistry::instance().addAsset<InputSettings>("InputSettings");
}

} // namespace engine
