#pragma once
// On the bird's animated model: receives the take-off animation's hop event and passes it to the
// bird controller, so the hop impulse comes at the moment of the hop in the animation.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class BirdController;

class PropagateAnimatorEvents : public engine::ComponentOf<PropagateAnimatorEvents> {
public:
    // The controller on this object or the nearest ancestor that has one.
    void onStart() override;
    void TakeOffHopEvent();
    void describe(engine::Fields& f) override;

private:
    engine::Ref<BirdController> controller;
};

} // namespace game
