#pragma once
// Keeps its object at a fixed offset in world space from a target (the arrow over the bird): the
// offset does not turn with the target, so a banking or tumbling bird keeps its arrow above it.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

namespace game {

class followScript : public engine::ComponentOf<followScript> {
public:
    engine::Ref<engine::Object> target;
    // World units from the target, along the world's axes.
    engine::Vector3 offset;

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
