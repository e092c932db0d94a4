#pragma once
// A hook on a state of the bird's wing animator: the slow-flight sound while the bird hovers.
// It finds the soundScript on the animator's own object each time it is called.
#include "engine/anim/AnimatorStateHook.h"

namespace game {

class slowBehaviorScript : public engine::AnimatorStateHook {
public:
    void onStateEnter(engine::Animator& animator, int layer) override;
    void onStateExit(engine::Animator& animator, int layer) override;
};

} // namespace game
