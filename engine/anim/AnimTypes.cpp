/*
 * Enters the animator component and its controller asset in the shared type registry under their
 * file names.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void registerAnimTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.addComponent<Animator>("Animator");
    r.addAsset<AnimatorController>("AnimatorController");
}

} // namespace engine
