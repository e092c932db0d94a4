/*
 * Plays the take-off flurry on entering the hooked state; a one-shot ends by itself, so no exit
 * handler is needed.
 */
#include "game/audio_anim/takeOffBehaviorScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "game/audio_anim/soundScript.h"

namespace game {

void takeOffBehaviorScript::onStateEnter(engine::Animator& animator, int) {
    if (soundScript* sound = animator.object()->get<soundScript>()) sound->PlayTakeOff();
}

} // namespace game
