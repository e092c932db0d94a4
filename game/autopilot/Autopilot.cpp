#include "game/autopilot/Autopilot.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flight/BirdController.h"
#include "game/flight/BirdState.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/gameplay/messageScript.h"
#include "game/gameplay/perchScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace game {

using engine::MathUtil;
using engine::Object;
using engine::Vector3;

namespace {

float headingOf(const Vector3& v) {
    return std::atan2(v.x, v.z) * MathUtil::kRadToDeg;
}
Vector3 flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
float horizontal(const Vector3& a, const Vector3& b) {
    return flat(a - b).length();
}

// Frames the menu's key is held, then let go, before the pilot looks for the game.
constexpr int kPressFrames = 3;
// A take-off: the flap key held this many frames out of a cycle of the other.
constexpr int kTakeOffHold = 18;
constexpr int kTakeOffCycle = 30;
// Above the roofs on the way, and above the landing spot while coming in.
constexpr float kClearance = 4.0f;
// Closer than this to the landing spot (and low enough) the pilot brakes into the hover.
constexpr float kHoverRadius = 14.0f;
// Heading this close to the spot (degrees), the pilot brakes.
constexpr float kHoverHeadingSlack = 15.0f;
// The approach comes in this far above the spot: the hover sinks while it slides over.
constexpr float kApproachHeight = 4.0f;
// A message of more stars is worth this much more distance.
constexpr float kDistancePerStar = 25.0f;

} // namespace

std::string AutopilotReport::json(bool withWall) const {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf,
                          "{\"level\":\"%s\",\"seed\":%llu,\"score\":%d,\"deliveries\":%d,"
                          "\"stars\":[%d,%d,%d],\"balloons\":%d,\"letters\":%d,\"races_won\":%d,"
                          "\"crashes\":%d,\"sim_seconds\":%.3f",
                          level.c_str(), static_cast<unsigned long long>(seed), score, deliveries, byStars[0],
                          byStars[1], byStars[2], balloons, letters, racesWon, crashes, simulatedSeconds);
    if (withWall) n += std::snprintf(buf + n, sizeof buf - n, ",\"wall_seconds\":%.3f", wallSeconds);
    std::snprintf(buf + n, sizeof buf - n, "}");
    return buf;
}

Autopilot::Autopilot(engine::World& world) : world_(world) {
    std::vector<perchScript*> games;
    world.findAll(games);
    if (!games.empty()) game_ = games.front();
    std::vector<BirdController*> birds;
    world.findAll(birds);
    if (!birds.empty()) bird_ = birds.front();
    // A scene without a game has nothing to play.
    if (!game_ || !bird_) finished_ = true;
}

void Autopilot::press(const char* key, bool down) {
    // The same event the platform delivers when a player presses the key.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = engine::InputSettings::keyCode(key);
    engine::Input::of(world_).onPlatformEvent(e);
}

void Autopilot::setHands(const Hands& h) {
    hands_ = h;
    // Values written between frames are what the next frame's physics steps read, as the key
    // mappings' are.
    if (bird_->RollAxisInput) bird_->RollAxisInput->Value = h.roll;
    if (bird_->PitchAxisInput) bird_->PitchAxisInput->Value = h.pitch;
    if (bird_->FlapInput) bird_->FlapInput->Value = h.flap;
    if (bird_->RushInput) bird_->RushInput->Value = h.rush;
}

void Autopilot::beforeFrame(float dt) {
    if (finished_) return;
    if (started_) report_.simulatedSeconds += dt;
    if (game_->inGame()) sawGame_ = true;
    // The clock ran out: the game is over (the menu takes it a few seconds later).
    if (sawGame_ && !game_->inGame()) {
        finished_ = true;
        phase_ = Phase::Done;
        setHands({});
        return;
    }
    if (report_.simulatedSeconds > kLongestGameSeconds) {
        finished_ = true;
        return;
    }
    switch (phase_) {
    case Phase::Menu:
        // PLAY on the menu: Enter, held a few frames.
        if (menuFrames_ == 0) press("Return", true);
        if (++menuFrames_ == kPressFrames) {
            press("Return", false);
            phase_ = Phase::Waiting;
        }
        return;
    case Phase::Waiting:
        if (++menuFrames_ > 30) phase_ = Phase::Playing;
        return;
    case Phase::Done:
        return;
    case Phase::Playing:
        break;
    }

    // The extra-time offer: no thanks (Escape), pressed and let go.
    Object* panel = game_->RewardPanel.get();
    if (escapeDown_) {
        press("Escape", false);
        escapeDown_ = false;
    } else if (panel && panel->activeInHierarchy()) {
        press("Escape", true);
        escapeDown_ = true;
        return;
    }

    report_.score = game_->XP;
    if (game_->deliveries > lastDeliveries_) {
        const int stars = std::clamp(lastStars_, 1, 3);
        report_.byStars[stars - 1] += game_->deliveries - lastDeliveries_;
        lastDeliveries_ = game_->deliveries;
        report_.deliveries = lastDeliveries_;
    }
    lastStars_ = game_->carriedStars();
    fly(dt);
}

engine::Object* Autopilot::pickMessage() const {
    const Vector3 at = bird_->object()->position();
    Object* best = nullptr;
    float bestCost = 0;
    // The messages on the roofs, as the player sees them (the hidden template is not one).
    std::vector<messageScript*> shown;
    world_.findAll(shown);
    for (messageScript* ms : shown) {
        Object* o = ms->object();
        if (o->isDestroyed()) continue;
        const float cost = Vector3::distance(o->position(), at) - kDistancePerStar * static_cast<float>(ms->stars);
        if (!best || cost < bestCost) {
            best = o;
            bestCost = cost;
        }
    }
    return best;
}

float Autopilot::cruiseHeight(const Vector3& target, float clearance) const {
    const Vector3 from = bird_->object()->position();
    const Vector3 along = flat(target - from);
    const float length = along.length();
    float highest = target.y;
    // The houses a player sees between the bird and the target.
    for (const Vector3& roof : game_->possiblePositions) {
        const Vector3 rel = flat(roof - from);
        const float t = length > 0 ? std::clamp(Vector3::dot(rel, along) / (length * length), 0.0f, 1.0f) : 0.0f;
        if (Vector3::distance(rel, along * t) < 10.0f) highest = std::max(highest, roof.y);
    }
    // Rays down a little ahead along the way: hills and houses the list does not have.
    if (length > 1.0f) {
        auto& physics = world_.system<engine::PhysicsWorld>();
        const Vector3 dir = along * (1.0f / length);
        for (float ahead : {6.0f, 14.0f, 24.0f}) {
            if (ahead > length) break;
            const Vector3 probe = from + dir * ahead + Vector3{0, 60.0f, 0};
            if (auto hit = physics.raycast(probe, -Vector3::up(), 120.0f, engine::PhysicsWorld::CastFilter::StaticOnly))
                highest = std::max(highest, hit->point.y);
        }
    }
    return highest + clearance;
}

PilotHands steerHandsTowards(const Object& bird, const Vector3& target) {
    const Vector3 to = target - bird.position();
    // Positive roll turns left, towards a smaller heading.
    const float turn = MathUtil::deltaAngle(headingOf(bird.forward()), headingOf(to));
    return {MathUtil::clamp(-turn / 30.0f, -1.0f, 1.0f), MathUtil::clamp(-to.y / 4.0f, -1.0f, 1.0f), 1.0f, 0.0f};
}

PilotHands hoverHandsTowards(const Object& bird, const FlightProfile& profile, const Vector3& spot) {
    // The hover eases towards fwd * pitch * S.y - right * roll * S.x - up * S.z; over the ground,
    // ask for a velocity that closes the gap and solve for the two stick values.
    Vector3 wanted = Vector3::clampLength(flat(spot - bird.position()) * 0.8f, 1.5f);
    const Vector3& s = profile.StraveSpeed;
    const Vector3 a = flat(bird.forward()) * s.y, b = flat(-bird.right()) * s.x, c = flat(-bird.up()) * s.z;
    const Vector3 rest = wanted - c;
    const float det = a.x * b.z - a.z * b.x;
    float p = 0.0f, r = 0.0f;
    if (std::fabs(det) > 1e-6f) {
        p = (rest.x * b.z - rest.z * b.x) / det;
        r = (a.x * rest.z - a.z * rest.x) / det;
    }
    return {MathUtil::clamp(r, -1.0f, 1.0f), MathUtil::clamp(p, -1.0f, 1.0f), 1.0f, 1.0f};
}

Autopilot::Hands Autopilot::steerTowards(const Vector3& target) const {
    const Object& bird = *bird_->object();
    Hands h = steerHandsTowards(bird, target);
    // A wall straight ahead: pull up hard.
    auto& physics = world_.system<engine::PhysicsWorld>();
    const Vector3 fwd = flat(bird.forward());
    if (fwd.length() > 0.1f) {
        if (auto hit = physics.raycast(bird.position(), fwd, 10.0f, engine::PhysicsWorld::CastFilter::StaticOnly);
            hit && hit->normal.y < 0.5f)
            h.pitch = -1.0f;
    }
    return h;
}

Autopilot::Hands Autopilot::hoverTowards(const Vector3& spot) const {
    return hoverHandsTowards(*bird_->object(), *bird_->Profile, spot);
}

void Autopilot::fly(float) {
    const BirdState* s = bird_->currentState();
    const std::string_view state = s ? s->toString() : std::string_view();
    const bool crashing = state == "Crashing";
    if (crashing && !crashing_) ++report_.crashes;
    crashing_ = crashing;
    if (crashing) {
        hovering_ = false;
        setHands({});
        return;
    }
    if (state == "Standing") {
        // Up: the flap key, held a moment and let go (the first press also starts the clock).
        hovering_ = false;
        const int inCycle = standingFrames_++ % kTakeOffCycle;
        const bool down = inCycle < kTakeOffHold;
        if (down != flapHeld_) press("Space", down);
        flapHeld_ = down;
        setHands({0, 0, down ? 1.0f : 0.0f, 0});
        started_ = true;
        return;
    }
    standingFrames_ = 0;
    if (flapHeld_) {
        press("Space", false);
        flapHeld_ = false;
    }
    started_ = true;
    const Vector3 at = bird_->object()->position();
    if (Object* landing = game_->landingSpot()) {
        const Vector3 spot = landing->position() - Vector3{0, 1.0f, 0};
        const float away = horizontal(at, spot);
        if (!hovering_ && away < kHoverRadius && at.y < spot.y + 8.0f && at.y > spot.y) {
            // Braking carries the bird on: brake only when heading at the spot.
            const Object& b = *bird_->object();
            const float off = std::fabs(MathUtil::deltaAngle(headingOf(b.forward()), headingOf(spot - at)));
            if (off < kHoverHeadingSlack || away < 3.0f) hovering_ = true;
        }
        // Sinking below the spot's height off to the side, or far from it: fly round again.
        if (hovering_ && (away > 2.0f * kHoverRadius || (at.y < spot.y + 1.0f && away > 2.5f))) hovering_ = false;
        if (hovering_) {
            setHands(hoverTowards(spot));
        } else {
            Vector3 aim = spot + Vector3{0, kApproachHeight, 0};
            if (away > 14.0f) aim.y = std::max(aim.y, cruiseHeight(spot, kClearance));
            setHands(steerTowards(aim));
        }
        return;
    }
    hovering_ = false;
    if (Object* message = pickMessage()) {
        Vector3 aim = message->position();
        if (horizontal(at, aim) > 14.0f) aim.y = std::max(aim.y, cruiseHeight(aim, kClearance));
        setHands(steerTowards(aim));
        return;
    }
    // Nothing to fly to yet: climb gently straight on.
    setHands({0, -0.3f, 1.0f, 0});
}

void AnyPress::onPlatformEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
    case SDL_CONTROLLERBUTTONDOWN:
        pressed = true;
        break;
    default:
        break;
    }
}

} // namespace game
