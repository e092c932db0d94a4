#pragma once
// A hook on a state of the bird's wing animator: the take-off flurry once as the bird leaves the ground.
// It finds the soundScript on the animator's own object each time it is called.
#include "engine/anim/AnimatorStateHook.h"

namespace game {

class takeOffBehaviorScript : public engine::AnimatorStateHook {
public:
    void onStateEnter(engine::Animator& animator, int layer) override;
};

} // namespace game
