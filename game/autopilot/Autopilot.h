#pragma once
// A good player's hands for a timed game: presses PLAY on the menu, takes off, flies over the roofs
// to the message worth most for its distance, through it, follows the arrow to the landing spot,
// brakes into a hover and sets the bird down on it; says no to the extra-time offer and gets up
// again after a crash. It looks only at what a player sees (the messages, the landing spot, the
// bird, the houses ahead by ray casts) and moves the bird only through the shared input values the
// keys write, and the menu only through key presses.
#include "engine/core/Vector3.h"
#include "engine/platform/PlatformEventListener.h"

#include <cstdint>
#include <string>

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

class BirdController;
class FlightProfile;
class perchScript;

// A player's hands: the four values the flight model reads.
struct PilotHands {
    float roll = 0, pitch = 0, flap = 0, rush = 0;
};

// The hands for flying at `target` (flaps, banks towards it, pitches for its height) and for
// hovering over `spot` (holds flap and rush, slides the bird over it with the stick).
PilotHands steerHandsTowards(const engine::Object& bird, const engine::Vector3& target);
PilotHands hoverHandsTowards(const engine::Object& bird, const FlightProfile& profile, const engine::Vector3& spot);

// What one game came to.
struct AutopilotReport {
    std::string level;
    uint64_t seed = 0;
    int score = 0;
    int deliveries = 0;
    // Deliveries of one, two and three stars.
    int byStars[3] = {0, 0, 0};
    int balloons = 0;
    int letters = 0;
    int racesWon = 0;
    int crashes = 0;
    double simulatedSeconds = 0;
    double wallSeconds = 0;

    // One line of JSON; without the wall time when `withWall` is false (it differs run to run).
    std::string json(bool withWall = true) const;
};

class Autopilot {
public:
    // The longest a game may take before the pilot gives up on it (the extra time included).
    static constexpr double kLongestGameSeconds = 300.0;

    explicit Autopilot(engine::World& world);

    // Looks at the world and sets the hands for the next frame; call it between frames.
    void beforeFrame(float dt);
    // The game is over (or took far too long).
    bool finished() const { return finished_; }
    // The figures so far (the wall time is the caller's).
    const AutopilotReport& report() const { return report_; }

    using Hands = PilotHands;
    // The hands as the pilot set them last.
    const Hands& hands() const { return hands_; }

private:
    enum class Phase { Menu, Waiting, Playing, Done };

    void press(const char* key, bool down);
    void setHands(const Hands& h);
    void fly(float dt);
    Hands steerTowards(const engine::Vector3& target) const;
    Hands hoverTowards(const engine::Vector3& spot) const;
    // The height to cross on the way to `target`: the roofs near the line and what the rays ahead meet.
    float cruiseHeight(const engine::Vector3& target, float clearance) const;
    engine::Object* pickMessage() const;

    engine::World& world_;
    perchScript* game_ = nullptr;
    BirdController* bird_ = nullptr;
    Phase phase_ = Phase::Menu;
    int menuFrames_ = 0;
    bool sawGame_ = false;
    int lastDeliveries_ = 0;
    int lastStars_ = 0;
    bool flapHeld_ = false;
    int standingFrames_ = 0;
    bool hovering_ = false;
    bool crashing_ = false;
    bool escapeDown_ = false;
    bool started_ = false;
    bool finished_ = false;
    Hands hands_;
    AutopilotReport report_;
};

// Notes a player's key press, click, touch or controller button (the demo ends on one).
class AnyPress : public engine::PlatformEventListener {
public:
    void onPlatformEvent(const SDL_Event& event) override;
    bool pressed = false;
};

} // namespace game
