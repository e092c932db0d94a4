#pragma once
// Advances every enabled animator in the animate phase, in the order they were enabled.
#include "engine/core/Handle.h"
#include "engine/core/System.h"

#include <cstddef>
#include <vector>

namespace engine {

class Animator;

class AnimatorSystem : public System {
public:
    void add(Animator* a);
    void remove(Animator* a);
    size_t count() const { return animators_.size(); }

    void animate(World&, float deltaSeconds) override;

private:
    std::vector<Animator*> animators_;
    std::vector<Ref<Animator>>
        pass_; // reused: animators enabled or disabled by a hook join or leave next frame
};

} // namespace engine
