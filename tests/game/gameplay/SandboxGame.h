#pragma once
// The flight sandbox played as a whole timed game, headless: the scene as the game loads it, the
// house adverts and (when asked) the analytics file, keys pressed as the platform delivers them,
// and a pilot that flies the bird through the shared input values the way a player's hands would:
// over the roofs to a message, through it, to the landing spot and down onto it in a hover.
#include "engine/core/Vector3.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <filesystem>
#include <functional>
#include <string>

namespace game {
class menuScript;
class perchScript;
class FlightProfile;
} // namespace game

namespace gameplaytest {

class SandboxGame {
public:
    struct Options {
        uint64_t seed = 1;
        // Analytics into this file; empty: none.
        std::filesystem::path analyticsFile;
        // Adverts: false leaves the world without a provider (no offer).
        bool adverts = false;
        // The scene played: the sandbox, or another level of the game.
        std::string scene = "sandbox";
    };

    explicit SandboxGame(Options options);
    ~SandboxGame();

    bool loaded() const { return sandbox.loaded(); }
    game::perchScript& game() const;
    game::menuScript& menu() const;
    engine::Object& bird() const;

    // Enter on the menu: a game begins (the clock waits for the first press).
    void play();
    // A flap press: the bird takes off and the clock starts.
    void takeOff();
    // Flies through the nearest message of the batch; true once it is picked up.
    bool pickUpAMessage(float seconds);
    // Flies to the landing spot and hovers down onto it; true once the bird has come to rest.
    bool landOnTheLandingSpot(float seconds);
    // Flies through `target` along `direction` (zero: from wherever the bird is) until `done`
    // holds or `seconds` pass: over the roofs to a point short of it, then straight through.
    bool flyThrough(const engine::Vector3& target, const engine::Vector3& direction,
                    const std::function<bool()>& done, float seconds);
    // Lets go of the controls and runs until the game is handed over; true if it was.
    bool runOut(float seconds);

    // One frame as long as the time left, then the hand-off; true once the menu has the game.
    bool endTheGame();
    // Runs frames until `done` holds (checked after each) or `seconds` pass.
    bool runUntil(const std::function<bool()>& done, float seconds);

    inputtest::SandboxFlight sandbox;

private:
    // The pilot's hands for the next frame, written into the values the bird reads.
    void hands(float roll, float pitch, float flap, float rush);
    void flyTowards(const engine::Vector3& target, float clearance);
    void pressFlap();
    // The highest roof within reach of the straight line from the bird to `target`.
    float highestRoofOnTheWay(const engine::Vector3& target) const;
    bool flapHeld_ = false;
};

} // namespace gameplaytest
