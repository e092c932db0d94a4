/*
 * Plays the game by writing control values or key presses, running frames and checking a condition
 * after each. The flying methods share one loop, runUntil: each hands it a lambda that reads the
 * world as the last frame left it, returns true once its goal is met, and otherwise writes the
 * controls for the next frame. The bird's position, its state and the game's counters steer
 * everything, and a flap flag carries over between calls. A game has to be begun with play()
 * before the bird can take off.
 */
#include "tests/game/gameplay/SandboxGame.h"

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalAdProvider.h"
#include "game/flight/BirdController.h"
#include "game/flight/FloatValue.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/support/Pilot.h"

#include <algorithm>
#include <cmath>

namespace gameplaytest {

using engine::Object;
using engine::Vector3;
using testsupport::Pilot;
using testsupport::PilotHands;

namespace {
// Height is left out, so a bird high above a target counts as being at it.
float horizontal(const Vector3& a, const Vector3& b) {
    return Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
}
} // namespace

SandboxGame::SandboxGame(Options options) : sandbox(options.scene) {
    // The same seed repeats the same random draws from here on, so a flight can be replayed.
    engine::Random::global().seed(options.seed);
    if (!options.analyticsFile.empty())
        engine::Analytics::use(std::make_unique<engine::LocalAnalytics>(options.analyticsFile));
    if (options.adverts) {
        engine::LocalAdProvider::Settings s;
        s.cardPrefab = "Assets/Prefabs/HouseAdvert.json";
        engine::Adverts::of(sandbox.world).setProvider(std::make_unique<engine::LocalAdProvider>(s));
    }
}

SandboxGame::~SandboxGame() {
    // Takes out the analytics the constructor put in, so that a later game does not go on writing
    // to this one's file. The body runs before the sandbox member is destroyed.
    engine::Analytics::use(nullptr);
}

// The lookup is not checked, so call this only once loaded() is true.
game::perchScript& SandboxGame::game() const {
    return *sandbox.world.findObject("Game")->get<game::perchScript>();
}

game::menuScript& SandboxGame::menu() const {
    return *sandbox.world.findObject("Menu")->get<game::menuScript>();
}

Object& SandboxGame::bird() const {
    return *sandbox.bird();
}

// The frame runs before the check: a condition that already holds still costs one frame, and zero
// seconds returns false without asking at all.
bool SandboxGame::runUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += inputtest::SandboxFlight::kFrameSeconds) {
        sandbox.run(inputtest::SandboxFlight::kFrameSeconds);
        if (done()) return true;
    }
    return false;
}

void SandboxGame::play() {
    sandbox.press("Return");
    sandbox.run(0.05f);
    sandbox.release("Return");
    sandbox.run(0.5f);
}

// The result of the wait is dropped, so a caller that needs the bird in the air checks for itself.
void SandboxGame::takeOff() {
    sandbox.press("Space");
    sandbox.run(0.3f);
    sandbox.release("Space");
    runUntil([&] { return sandbox.state() == "Flying"; }, 3.0f);
}

void SandboxGame::hands(float roll, float pitch, float flap, float rush) {
    // The mappings write their values once a frame, after the physics steps: values written now
    // are what the next frame's steps read.
    game::BirdController& c = *sandbox.controller();
    c.RollAxisInput->Value = roll;
    c.PitchAxisInput->Value = pitch;
    c.FlapInput->Value = flap;
    c.RushInput->Value = rush;
}

// The flag starts false, so the first call writes 1, the second 0, the third 1. It is kept between
// flights, so a later one may begin with the release.
void SandboxGame::pressFlap() {
    // A standing bird takes off when the flap value changes: released one frame, held the next.
    flapHeld_ = !flapHeld_;
    hands(0, 0, flapHeld_ ? 1.0f : 0.0f, 0);
}

// Projects each roof onto the line to the target, held between its two ends. From (0, 0) to (100,
// 0), a roof at (40, 6) gives t = 0.4 and lies 6 away, so it counts; one at (-30, 0) is held to t
// = 0, lies 30 away and does not. The result is never below the target's own height.
float SandboxGame::highestRoofOnTheWay(const Vector3& target) const {
    const Vector3 from = bird().position();
    const Vector3 along{target.x - from.x, 0, target.z - from.z};
    const float length = along.length();
    float highest = target.y;
    for (const Vector3& roof : game().possiblePositions) {
        const Vector3 rel{roof.x - from.x, 0, roof.z - from.z};
        const float t =
            length > 0 ? std::clamp(Vector3::dot(rel, along) / (length * length), 0.0f, 1.0f) : 0.0f;
        const Vector3 closest = along * t;
        // Houses are up to 12 wide: within 10 of the line the bird may meet one.
        if (Vector3::distance(rel, closest) < 10.0f) highest = std::max(highest, roof.y);
    }
    return highest;
}

// Far off, the bird aims above the roofs; within 14 units it aims at the target itself and comes
// down. With a target at height 10, a roof at 18 and a clearance of 4, it aims for 22 and then for
// 10.
void SandboxGame::flyTowards(const Vector3& target, float clearance) {
    const float cruise = highestRoofOnTheWay(target) + clearance;
    Vector3 aim = target;
    if (horizontal(bird().position(), target) > 14.0f) aim.y = std::max(target.y, cruise);
    const PilotHands h = Pilot::steerTowards(bird(), aim);
    hands(h.roll, h.pitch, h.flap, h.rush);
}

bool SandboxGame::pickUpAMessage(float seconds) {
    const int before = game().XP;
    return runUntil(
        [&] {
            if (game().XP > before) return true;
            // The nearest message of the batch.
            const Object* nearest = nullptr;
            // The nearest is looked for again on every frame, so the bird may change its mind on
            // the way. Empty and destroyed entries stay in the list and are passed over.
            for (const auto& m : game().messages()) {
                const Object* o = m.get();
                if (o && !o->isDestroyed() &&
                    (!nearest || Vector3::distance(o->position(), bird().position()) <
                                     Vector3::distance(nearest->position(), bird().position())))
                    nearest = o;
            }
            if (!nearest) return false;
            if (sandbox.state() == "Standing") {
                pressFlap();
                return false;
            }
            flyTowards(nearest->position(), 4.0f);
            return false;
        },
        seconds);
}

bool SandboxGame::landOnTheLandingSpot(float seconds) {
    const game::FlightProfile& profile = *sandbox.controller()->Profile;
    const int delivered = game().deliveries;
    // Once set, this holds until the bird stands: drifting back beyond 9 units does not return it
    // to the approach.
    bool hovering = false;
    return runUntil(
        [&] {
            if (game().deliveries > delivered) return true;
            const Object* landing = game().landingSpot();
            if (!landing) return false;
            const Vector3 spot = landing->position() - Vector3{0, 1.0f, 0};
            const std::string_view state = sandbox.state();
            if (state == "Standing") {
                // Came down beside the spot: up again and round once more.
                hovering = false;
                pressFlap();
                return false;
            }
            const float away = horizontal(bird().position(), spot);
            // Braking into the hover takes the bird on by several units.
            if (!hovering && away < 9.0f && bird().position().y < spot.y + 8.0f) hovering = true;
            if (hovering) {
                const PilotHands h = Pilot::hoverTowards(bird(), profile, spot);
                hands(h.roll, h.pitch, h.flap, h.rush);
            } else {
                flyTowards(spot + Vector3{0, 3.0f, 0}, 4.0f);
            }
            return false;
        },
        seconds);
}

bool SandboxGame::flyThrough(const Vector3& target, const Vector3& direction,
                             const std::function<bool()>& done, float seconds) {
    // A direction shorter than 0.01 becomes zero, which selects the plain approach below instead
    // of a run-in.
    const Vector3 dir = direction.length() > 0.01f ? direction.normalized() : Vector3::zero();
    // The run-in starts this far short of the target along the direction, at its height.
    constexpr float kRunIn = 36.0f;
    return runUntil(
        [&] {
            if (done()) return true;
            const std::string_view state = sandbox.state();
            if (state == "Standing") {
                pressFlap();
                return false;
            }
            if (state == "Crashing") {
                hands(0, 0, 0, 0);
                return false;
            }
            if (dir == Vector3::zero()) {
                flyTowards(target, 4.0f);
                return false;
            }
            const Vector3 rel = bird().position() - target;
            // Negative before the target, positive past it; aside is the distance from the line.
            // At 20 short and 3 aside the bird follows the point 12 short of the target.
            const float along = Vector3::dot(rel, dir);
            const float aside = (rel - dir * along).length();
            const Vector3 heading = bird().forward();
            // On the run-in and heading its way: follow a point a little ahead on the line, which
            // draws the bird onto it and through the target; otherwise round to the run-in's start.
            if (along > -kRunIn - 10.0f && along < 6.0f && aside < 12.0f &&
                Vector3::dot(heading, dir) > 0.3f) {
                const PilotHands h =
                    Pilot::steerTowards(bird(), target + dir * std::min(along + 8.0f, 12.0f));
                hands(h.roll, h.pitch, h.flap, h.rush);
            } else {
                flyTowards(target - dir * kRunIn, 4.0f);
            }
            return false;
        },
        seconds);
}

bool SandboxGame::endTheGame() {
    // The extra 0.1 s carries the clock past zero. The hand-off must come after this frame, as
    // runOut counts the finished games only then.
    sandbox.world.frame(game().timeLeft() + 0.1f);
    return runOut(3.5f);
}

bool SandboxGame::runOut(float seconds) {
    const int before = menu().gamesOver();
    hands(0, 0, 0, 0);
    return runUntil([&] { return menu().gamesOver() > before; }, seconds);
}

} // namespace gameplaytest
