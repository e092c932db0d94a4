#pragma once
// The hooks on the bird's wing animator states that start and stop the wing sounds: entering a
// state calls one operation of the soundScript on the animator's own object, leaving it another
// (or none). They keep no state: the sound component is looked up again at every call, and its
// operations check the sound setting themselves.
#include "engine/anim/AnimatorStateHook.h"
#include "game/audio_anim/soundScript.h"

namespace game {

class WingSoundHook : public engine::AnimatorStateHook {
public:
    void onStateEnter(engine::Animator& animator, int layer) override;
    void onStateExit(engine::Animator& animator, int layer) override;

protected:
    using Operation = void (soundScript::*)();
    // `onExit` may be null: nothing happens when the state is left.
    WingSoundHook(Operation onEnter, Operation onExit) : onEnter_(onEnter), onExit_(onExit) {}

private:
    static void call(engine::Animator& animator, Operation operation);
    const Operation onEnter_;
    const Operation onExit_;
};

// The flap sound for as long as the wings beat in flight.
class flapBehaviorScript : public WingSoundHook {
public:
    flapBehaviorScript() : WingSoundHook(&soundScript::PlayFlap, &soundScript::StopFlap) {}
};

// The slow-flight sound for as long as the bird hovers.
class slowBehaviorScript : public WingSoundHook {
public:
    slowBehaviorScript() : WingSoundHook(&soundScript::PlaySlow, &soundScript::StopSlow) {}
};

// The take-off flurry, once, as the bird leaves the ground.
class takeOffBehaviorScript : public WingSoundHook {
public:
    takeOffBehaviorScript() : WingSoundHook(&soundScript::PlayTakeOff, nullptr) {}
};

} // namespace game
