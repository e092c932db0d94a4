#pragma once
// Teaches the landing where it happens. While a message is carried and the bird comes near its
// landing spot, a hint says how to land: hover with flap and stall together, let go of the steering,
// sink onto the ring. It is shown until the player's first delivery in the level, and never once
// the tutorial is switched off. Over the ring but too fast to land (faster than a landing may
// touch down), another hint says to slow into a hover; that one shows in every game.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <string>

namespace engine {
class Object;
class Text;
} // namespace engine

namespace game {

class perchScript;

class landingHintScript : public engine::ComponentOf<landingHintScript> {
public:
    enum class Hint { None, HowToLand, TooFast };

    // The landing is taught from this far from the spot (world units).
    float teachFrom = 45.0f;
    // Within this flat distance of the spot, and up to `fastAbove` over it, a bird faster than
    // `fastSpeed` is told it is too fast.
    float fastWithin = 10.0f;
    float fastAbove = 20.0f;
    float fastSpeed = 3.0f;

    engine::Ref<perchScript> ps;
    // The panel shown with a hint, its two lines, and what they say for each hint. The body is
    // worded for the input in use (touch buttons, keys, controller buttons) when its object carries
    // an InputHint; without one it shows the key words.
    engine::Ref<engine::Object> hint;
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Text> body;
    std::string howTitle = "HOVER, THEN SINK";
    std::string howBody = "hold Space and Shift to hover, let go of the arrows, sink onto the ring";
    std::string howTouchBody = "hold FLAP and STALL to hover, let go of the stick, sink onto the ring";
    std::string howPadBody = "hold A and B to hover, let go of the stick, sink onto the ring";
    std::string fastTitle = "TOO FAST TO LAND";
    std::string fastBody = "hold Space and Shift to slow into a hover over the ring";
    std::string fastTouchBody = "hold FLAP and STALL to slow into a hover over the ring";
    std::string fastPadBody = "hold A and B to slow into a hover over the ring";

    // The hint for a bird at `bird` moving at `speed` with the landing spot at `spot`; `teaching`:
    // the first delivery is still to come and the tutorial is on.
    Hint hintFor(const engine::Vector3& bird, float speed, const engine::Vector3& spot, bool teaching) const;
    // Whether the landing is still taught: the tutorial is on and the level has no delivery yet.
    bool teaching() const;
    Hint shown() const { return shown_; }

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    Hint shown_ = Hint::None;
};

} // namespace game
