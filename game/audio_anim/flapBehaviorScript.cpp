/*
 * Starts the flap sound on entering the hooked state and stops it on leaving.
 */
#include "game/audio_anim/flapBehaviorScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/audio_anim/soundScript.h"

namespace game {

void flapBehaviorScript::onStateEnter(engine::Animator& animator, int) {
    // An object without a soundScript simply stays silent.
    if (soundScript* sound = animator.object()->get<soundScript>()) sound->PlayFlap();
}

void flapBehaviorScript::onStateExit(engine::Animator& animator, int) {
    if (soundScript* sound = animator.object()->get<soundScript>()) sound->StopFlap();
}

} // namespace game
