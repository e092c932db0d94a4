#pragma once
// A hook on a state of the bird's wing animator: the flap sound while the wings beat.
// It finds the soundScript on the animator's own object each time it is called.
#include "engine/anim/AnimatorStateHook.h"

namespace game {

class flapBehaviorScript : public engine::AnimatorStateHook {
public:
    void onStateEnter(engine::Animator& animator, int layer) override;
    void onStateExit(engine::Animator& animator, int layer) override;
};

} // namespace game
