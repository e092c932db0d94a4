/*
 * Runs the soundScript operation a hook was built with as its state is entered or left.
 */
#include "game/audio_anim/WingSoundHooks.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"

namespace game {

void WingSoundHook::onStateEnter(engine::Animator& animator, int) {
    call(animator, onEnter_);
}

void WingSoundHook::onStateExit(engine::Animator& animator, int) {
    call(animator, onExit_);
}

void WingSoundHook::call(engine::Animator& animator, Operation operation) {
    // The take-off hook has a null exit, and calling through a null member pointer is undefined.
    if (!operation) return;
    if (soundScript* sound = animator.object()->get<soundScript>()) (sound->*operation)();
}

} // namespace game
