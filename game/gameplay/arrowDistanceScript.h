#pragma once
// The distance to what the arrow points at, in world units, in a text by the arrow while
// the target is off the screen or far away, so that a player can judge how far a landing spot or
// a message is. Near and in view, the target speaks for itself and the text hides.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class Camera;
class Text;
} // namespace engine

namespace game {

class arrowPlacementScript;
class perchScript;

class arrowDistanceScript : public engine::ComponentOf<arrowDistanceScript> {
public:
    // Farther than this the distance shows even with the target in view.
    float farDistance = 20.0f;
    // Reference pixels from the arrow's middle up to the text's bottom, at the least.
    float above = 34.0f;
    // Reference pixels kept between the arrow's bounding circle and the text.
    float gap = 8.0f;
    // Reference pixels at the top of the screen the text keeps clear of (the clock's panel): an
    // arrow that high has its distance under it.
    float topClear = 130.0f;

    engine::Ref<perchScript> ps;
    engine::Ref<engine::Camera> camera;
    // Where the arrow was put in the picture and how large it is there; without it the arrow's
    // position is projected and its size taken as `above` less `gap`.
    engine::Ref<arrowPlacementScript> placement;
    // The text; its object is shown and hidden, and moved under the arrow.
    engine::Ref<engine::Text> text;

    // "42 m" for 41.6 units.
    static std::string distanceText(float units);

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
