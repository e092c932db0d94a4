#pragma once
// Turns its object, every frame, so that its forward axis points at a fixed target (world up as
// up). Without a target, or once the target is gone, it leaves the object as it is.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class arrowScript : public engine::ComponentOf<arrowScript> {
public:
    engine::Ref<engine::Object> target;

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
