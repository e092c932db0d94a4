#pragma once
// The soft edge of a level: beyond `radius` from `centre` (measured across the ground, height
// left out) a steady headwind pushes the bird back toward the town, growing from nothing at the
// radius to `strength` at `radius + ramp` and staying there. Inside the radius it does nothing.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

namespace engine {
class Object;
}

namespace game {

class boundaryScript : public engine::ComponentOf<boundaryScript> {
public:
    // The object whose rigid body the wind pushes (the bird); set in the scene.
    engine::Ref<engine::Object> bird;
    engine::Vector3 centre;
    // Where the wind begins, and how far beyond that it reaches full strength, world units.
    float radius = 300.0f;
    float ramp = 60.0f;
    // Full strength as an acceleration toward the centre, units per second squared.
    float strength = 14.0f;

    // The acceleration the wind gives at a point (zero inside the radius).
    engine::Vector3 windAt(const engine::Vector3& p) const;

    void onPhysicsStep() override;
    void describe(engine::Fields& f) override;
};

} // namespace game
