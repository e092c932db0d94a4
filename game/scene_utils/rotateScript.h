#pragma once
// A spinner for decorative objects: turns its object about its own vertical axis at `speed`
// degrees per second of game time (negative turns the other way).
#include "engine/core/Component.h"

namespace game {

class rotateScript : public engine::ComponentOf<rotateScript> {
public:
    // Degrees per second about the object's local y axis; set in the scene.
    float speed = 0.0f;

    void onFrame() override;
    void describe(engine::Fields& f) override;
};

} // namespace game
