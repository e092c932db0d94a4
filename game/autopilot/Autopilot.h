#pragma once
// A good player's hands for a timed game: closes the advert over the last game's results once it
// can be closed and watches them come up, presses PLAY on the menu, takes off, flies over the roofs
// to the message worth most for its distance, through it, follows the arrow to the landing spot,
// brakes into a hover and sets the bird down on it; says no to the extra-time offer and gets up
// again after a crash. It looks only at what a player sees (the messages, the landing spot, the
// bird, the houses ahead by ray casts) and moves the bird only through the shared input values the
// keys write, and the menu only through key presses.
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/platform/PlatformEventListener.h"
#include "game/autopilot/GameWatch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
} // namespace engine

namespace game {

class BirdController;
class FlightProfile;
class perchScript;
class raceScript;
class tutorialScript;

// A player's hands: the four values the flight model reads.
struct PilotHands {
    float roll = 0, pitch = 0, flap = 0, rush = 0;
};

// The hands for flying at `target` (flaps, banks towards it, pitches for its height) and for
// hovering over `spot` (holds flap and rush, slides the bird over it with the stick).
PilotHands steerHandsTowards(const engine::Object& bird, const engine::Vector3& target);
PilotHands hoverHandsTowards(const engine::Object& bird, const FlightProfile& profile,
                             const engine::Vector3& spot);

class Autopilot {
public:
    // The longest a game may take before the pilot gives up on it (the extra time included).
    static constexpr double kLongestGameSeconds = GameWatch::kLongestGameSeconds;

    explicit Autopilot(engine::World& world);

    // Where the pilot's key presses go: the world's input by default, as a player's keys do. A
    // recorder passes them on from here.
    using KeySink = std::function<void(const SDL_Event&)>;
    void setKeySink(KeySink sink) { keys_ = std::move(sink); }

    // Looks at the world and sets the hands for the next frame; call it between frames.
    void beforeFrame(float dt);
    // The game is over (or took far too long).
    bool finished() const { return watch_.over(); }
    // The figures so far (the wall time is the caller's).
    const AutopilotReport& report() const { return watch_.report(); }

    using Hands = PilotHands;
    // The hands as the pilot set them last.
    const Hands& hands() const { return hands_; }

private:
    enum class Phase { Menu, Waiting, Playing, Done };

    void press(const char* key, bool down);
    // An advert on screen: closed with Enter once its countdown is over. True while one is up.
    bool closeAdvert();
    // The results screen is revealing the last game's results.
    bool resultsRevealing() const;
    void setHands(const Hands& h);
    void fly(float dt);
    Hands steerTowards(const engine::Vector3& target) const;
    // A wall across the way from `from` along `dir` (flat, unit) within `reach`.
    bool blocked(const engine::Vector3& from, const engine::Vector3& dir, float reach) const;
    // The heading nearest `dir` with the way open for `reach`, else the most open one.
    engine::Vector3 freeHeading(const engine::Vector3& from, const engine::Vector3& dir, float reach) const;
    // Where the pilot is heading for now: the landing spot's approach, the chosen message.
    engine::Vector3 goal() const;
    // The things to take on the way, as they are in sight when the clock starts.
    void lookAround();
    // A balloon or letter worth the short detour on the way to `to`, else nullptr.
    engine::Object* onTheWay(const engine::Vector3& to);
    // The race to fly now: the one running, or one whose first ring is near with the time for it.
    raceScript* raceToFly() const;
    // The ring of `race` shown now (the next to fly through), else nullptr.
    static engine::Object* shownRing(const raceScript& race);
    Hands hoverTowards(const engine::Vector3& spot) const;
    // The height to cross on the way to `target`: the roofs near the line and what the rays ahead meet.
    float cruiseHeight(const engine::Vector3& target, float clearance) const;
    // The highest roof or ground on the way to `target`.
    float wayHeight(const engine::Vector3& target) const;
    // The height to aim at on the way to `target`, `away` from it: the cruise height, then a glide.
    float glideHeight(const engine::Vector3& target, float away, float level) const;
    engine::Object* pickMessage() const;

    engine::World& world_;
    GameWatch watch_;
    KeySink keys_;
    // The watch's game controller and bird. Every use below comes after the watch found both
    // there this frame (it is over once either is gone), except setHands, which checks.
    engine::Ref<perchScript> game_;
    engine::Ref<BirdController> bird_;
    Phase phase_ = Phase::Menu;
    int menuFrames_ = 0;
    // Frames Enter has been held to close an advert; 0: not held.
    int advertKeyFrames_ = 0;
    bool flapHeld_ = false;
    int standingFrames_ = 0;
    bool hovering_ = false;
    bool escapeDown_ = false;
    // The tutorial, paged through while it is shown.
    engine::Ref<tutorialScript> tutorial_;
    int tutorialFrames_ = 0;
    bool nextDown_ = false;
    Hands hands_;
    int frames_ = 0;
    bool lookedAround_ = false;
    std::vector<engine::Ref<engine::Object>> pickups_;
    std::vector<engine::Ref<raceScript>> races_;
    // The balloon or letter being fetched, since which frame.
    engine::Ref<engine::Object> fetching_;
    int fetchingSince_ = 0;
    // The last height of the way worked out: for which target, at which frame.
    struct Cruise {
        engine::Vector3 target;
        int frame = -1;
        float height = 0;
    };
    mutable Cruise cruise_;
};

// Notes a player's key press, click, touch or controller button (the demo ends on one).
class AnyPress : public engine::PlatformEventListener {
public:
    void onPlatformEvent(const SDL_Event& event) override;
    bool pressed = false;
};

} // namespace game
