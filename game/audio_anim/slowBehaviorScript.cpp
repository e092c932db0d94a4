/*
 * Starts the slow-flight sound on entering the hooked state and ends it on leaving.
 */
#include "game/audio_anim/slowBehaviorScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/audio_anim/soundScript.h"

namespace game {

void slowBehaviorScript::onStateEnter(engine::Animator& animator, int) {
    // Without a soundScript on the object, nothing is played.
    if (soundScript* sound = animator.object()->get<soundScript>()) sound->PlaySlow();
}

void slowBehaviorScript::onStateExit(engine::Animator& animator, int) {
    if (soundScript* sound = animator.object()->get<soundScript>()) sound->StopSlow();
}

} // namespace game
