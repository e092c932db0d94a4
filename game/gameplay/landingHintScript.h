#pragma once
// Coaches a new player through the first delivery, one short hint at a time, where each step
// happens: while the clock runs and no message is carried, how to fly to the gold envelope, and
// near it whether it lies below, above or level with the bird; once a message is taken, to follow
// the arrow; near its landing spot, how to land: hover with flap and stall together, let go of the
// steering, sink onto the ring. These are shown until the player's first delivery in the level,
// and never once the tutorial is switched off. Over the ring but too fast to land (faster than a
// landing may touch down), another hint says to slow into a hover; that one shows in every game.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <string>
#include <vector>

namespace engine {
class Object;
class Text;
} // namespace engine

namespace game {

class perchScript;

class landingHintScript : public engine::ComponentOf<landingHintScript> {
public:
    enum class Hint {
        None,
        HowToLand,
        TooFast,
        FindMessage,
        MessageBelow,
        MessageAbove,
        MessageLevel,
        FollowArrow,
        MessageBehind,
        RingBehind
    };

    // The landing is taught from this far from the spot (world units); farther off, the arrow.
    float teachFrom = 45.0f;
    // Within this flat distance of the spot, and up to `fastAbove` over it, a bird faster than
    // `fastSpeed` is told it is too fast.
    float fastWithin = 10.0f;
    float fastAbove = 20.0f;
    float fastSpeed = 3.0f;
    // Within this flat distance of the nearest message the hint says where it is in height: the
    // bird takes it within `reach` units above or below it (the message's trigger and the bird's
    // own size); a hint once shown holds for `steady` units more, so it does not flicker.
    float nearMessage = 18.0f;
    float reach = 1.5f;
    float steady = 0.5f;
    // Farther than `behindFrom` (flat) from the nearest message or the ring, and more than
    // `behindAngle` degrees off the bird's heading, it is behind the bird: the hint says to turn.
    float behindFrom = 4.0f;
    float behindAngle = 110.0f;

    engine::Ref<perchScript> ps;
    // The panel shown with a hint, its two lines, and what they say for each hint. The body is
    // worded for the input in use (touch buttons, keys, controller buttons) when its object carries
    // an InputHint; without one it shows the key words.
    engine::Ref<engine::Object> hint;
    // The tutorial's panel: while it is open it does the teaching, and the first delivery's hints
    // wait (the one for a bird too fast over the ring does not). May be empty.
    engine::Ref<engine::Object> tutorial;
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
    std::string findTitle = "FLY TO THE GOLD MARKER";
    std::string findBody = "Space flaps, Left and Right turn, Up dips the nose, Down lifts it";
    std::string findTouchBody = "FLAP to fly, the stick steers: up dips the nose, down lifts it";
    std::string findPadBody = "A flaps, the left stick steers: forward dips the nose, back lifts it";
    std::string belowTitle = "THE ENVELOPE IS BELOW YOU";
    std::string belowBody = "hold Space and Shift to hover and sink onto it, or Up to glide down";
    std::string belowTouchBody = "hold FLAP and STALL to hover and sink onto it, or push the stick up";
    std::string belowPadBody = "hold A and B to hover and sink onto it, or push the stick forward";
    std::string aboveTitle = "THE ENVELOPE IS ABOVE YOU";
    std::string aboveBody = "flap with Space to climb to it, Down lifts the nose";
    std::string aboveTouchBody = "FLAP to climb to it, pull the stick down to lift the nose";
    std::string abovePadBody = "flap with A to climb to it, pull the stick back to lift the nose";
    std::string levelTitle = "FLY INTO THE ENVELOPE";
    std::string levelBody = "it is at your height: steer into it with Left and Right";
    std::string levelTouchBody = "it is at your height: steer into it with the stick";
    std::string levelPadBody = "it is at your height: steer into it with the left stick";
    std::string behindTitle = "THE ENVELOPE IS BEHIND YOU";
    std::string behindBody = "fly on with Space and turn round with Left or Right, then come back over it";
    std::string behindTouchBody = "FLAP to fly on and turn round with the stick, then come back over it";
    std::string behindPadBody = "flap with A and turn round with the left stick, then come back over it";
    std::string ringBehindTitle = "THE RING IS BEHIND YOU";
    std::string ringBehindBody = "let go of Shift, fly round with Left or Right and come back slower";
    std::string ringBehindTouchBody = "let go of STALL, fly round with the stick and come back slower";
    std::string ringBehindPadBody = "let go of B, fly round with the left stick and come back slower";
    std::string followTitle = "NOW FOLLOW THE ARROW";
    std::string followBody = "it leads to the ring, the number is how far; flap with Space to stay high";
    std::string followTouchBody = "it leads to the ring, the number is how far; FLAP to stay high";
    std::string followPadBody = "it leads to the ring, the number is how far; flap with A to stay high";

    // The hint for a bird at `bird` moving at `speed` with the landing spot at `spot`; `teaching`:
    // the first delivery is still to come and the tutorial is on.
    // `heading`, when given, is the way the bird faces (its forward axis).
    Hint hintFor(const engine::Vector3& bird, float speed, const engine::Vector3& spot, bool teaching,
                 const engine::Vector3* heading = nullptr) const;
    // The hint while no message is carried, for a bird at `bird` whose nearest message is at
    // `message`; `shown`: the hint on the screen now (it holds a little longer at its bounds).
    Hint messageHintFor(const engine::Vector3& bird, const engine::Vector3& message, bool teaching,
                        Hint shown = Hint::None, const engine::Vector3* heading = nullptr) const;
    // Whether `target` lies behind a bird at `bird` facing `heading`, as the hints count it.
    bool behind(const engine::Vector3& bird, const engine::Vector3& target,
                const engine::Vector3& heading) const;
    // Whether the first delivery is still taught: the tutorial is on and the level has no delivery yet.
    bool teaching() const;
    Hint shown() const { return shown_; }

    // A hint's words: its title, and its body in key, touch and controller words.
    struct Words {
        const std::string& title;
        const std::string& keys;
        const std::string& touch;
        const std::string& pad;
    };
    Words words(Hint h) const;
    // Every hint this can show, for checks that all their words fit the panel.
    static std::vector<Hint> all();

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    Hint shown_ = Hint::None;
};

} // namespace game
