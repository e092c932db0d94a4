#pragma once
// The menu camera: circles a point of the town slowly at a fixed distance and height, always
// looking at it, so the level turns behind the menu. It moves in real time, whatever the game's
// time scale.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

class menuCamScript : public engine::ComponentOf<menuCamScript> {
public:
    // The point circled and looked at.
    engine::Vector3 centre;
    // Distance from the centre across the ground, and height above it.
    float radius = 90.0f;
    float height = 40.0f;
    // Degrees a second, about the vertical; negative goes the other way.
    float speed = 4.0f;
    // Where on the circle it starts, degrees.
    float angle = 0.0f;

    void onStart() override { place(); }
    void onFrame() override;
    void describe(engine::Fields& f) override;

private:
    void place();
};

} // namespace game
