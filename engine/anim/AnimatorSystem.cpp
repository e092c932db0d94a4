/*
 * Keeps a duplicate-free list of animators and advances the active ones.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"

#include <algorithm>

namespace engine {

void AnimatorSystem::add(Animator* a) {
    if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimatorSystem::remove(Animator* a) {
    std::erase(animators_, a);
}

void AnimatorSystem::animate(World&, float deltaSeconds) {
    // Walking a copy keeps the iteration valid when advance() leads to add or remove.
    pass_.assign(animators_.begin(), animators_.end());
    for (const Ref<Animator>& r : pass_)
        if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->advance(deltaSeconds);
}

} // namespace engine
