#include "game/autopilot/Autopilot.h"

#include "engine/core/Assert.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/Adverts.h"
#include "engine/services/HouseAdvert.h"
#include "game/flight/BirdController.h"
#include "game/flight/BirdState.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/gameplay/ResultsScreen.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/messageScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/gameplay/tutorialScript.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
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
// The steepest the bird climbs well: rise over distance.
constexpr float kSteepestClimb = 0.45f;
// A unit of height to climb costs as much as this much distance, choosing a message.
constexpr float kClimbCost = 1.5f;
// A wall this close in front of a standing bird: it turns before it takes off.
constexpr float kWallNearby = 10.0f;
// Turning further than this towards a target, the bird keeps to the cruise height.
constexpr float kTurnStaysHigh = 60.0f;
// The glide down to a target: height above it per unit of distance still to go.
constexpr float kGlide = 0.4f;
// A balloon or letter is fetched when it lengthens the way by no more than this, lies within
// kFetchReach and no more than kFetchAngle off the nose; the pilot gives up on it after
// kFetchFrames.
constexpr float kDetour = 3.0f;
constexpr float kFetchReach = 25.0f;
constexpr float kFetchAngle = 30.0f;
constexpr int kFetchFrames = 150;
// A race is flown when its first ring is this near and the clock has its time and this much more.
constexpr float kRaceReach = 40.0f;
constexpr float kRaceSpareSeconds = 10.0f;
// Deliveries come first: no race before this many.
constexpr int kDeliveriesBeforeRaces = 5;
// A page of the tutorial is read this many frames before the next.
constexpr int kTutorialPageFrames = 40;
// The roofs and ground on the way are looked at again after this many frames.
constexpr int kCruiseFrames = 6;
// Walls this far along the way are steered round.
constexpr float kLookAhead = 22.0f;
// A message of more stars costs this much more distance: its landing spot lies further away
// (25-75 units for one star, 80-120 for two, 120 and more for three), and deliveries come first.
constexpr float kDistancePerStar = -20.0f;

} // namespace

Autopilot::Autopilot(engine::World& world)
    : world_(world), watch_(world),
      keys_([&world](const SDL_Event& e) { engine::Input::of(world).onPlatformEvent(e); }),
      game_(watch_.game()), bird_(watch_.bird()) {
    std::vector<tutorialScript*> tutorials;
    world.findAll(tutorials, true);
    if (!tutorials.empty()) tutorial_ = tutorials.front();
}

void Autopilot::press(const char* key, bool down) {
    // The same event the platform delivers when a player presses the key.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = engine::InputSettings::keyCode(key);
    keys_(e);
}

void Autopilot::setHands(const Hands& h) {
    hands_ = h;
    // Values written between frames are what the next frame's physics steps read, as the key
    // mappings' are.
    BirdController* bird = bird_.get();
    if (!bird) return;
    if (bird->RollAxisInput) bird->RollAxisInput->Value = h.roll;
    if (bird->PitchAxisInput) bird->PitchAxisInput->Value = h.pitch;
    if (bird->FlapInput) bird->FlapInput->Value = h.flap;
    if (bird->RushInput) bird->RushInput->Value = h.rush;
}

void Autopilot::beforeFrame(float dt) {
    ZV_ASSERT(
        !world_.inFrame(),
        "the autopilot, a watch or a replay looked at its game from inside a frame; they run between frames");
    if (watch_.over()) return;
    ++frames_;
    watch_.beforeFrame(dt);
    // The clock ran out: the game is over (the menu takes it a few seconds later).
    if (watch_.over()) {
        phase_ = Phase::Done;
        setHands({});
        return;
    }
    switch (phase_) {
    case Phase::Menu:
        // The advert after a game, then the results coming up: the pilot waits for them as a
        // player watching does, and closes the advert with Enter once it can be closed.
        if (menuFrames_ == 0 && closeAdvert()) return;
        if (menuFrames_ == 0 && resultsRevealing()) return;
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

    // The tutorial's panel: paged through with its key (N), pressed and let go.
    if (nextDown_) {
        press("N", false);
        nextDown_ = false;
    } else if (tutorial_ && ++tutorialFrames_ % kTutorialPageFrames == 0) {
        if (const Object* t = tutorial_->tutorialPanel.get(); t && t->activeInHierarchy()) {
            press("N", true);
            nextDown_ = true;
        }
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

    fly(dt);
}

bool Autopilot::closeAdvert() {
    if (advertKeyFrames_ > 0) {
        if (++advertKeyFrames_ > kPressFrames) {
            press("Return", false);
            advertKeyFrames_ = 0;
        }
        return true;
    }
    if (!engine::Adverts::of(world_).showing()) return false;
    std::vector<engine::HouseAdvert*> cards;
    world_.findAll(cards);
    // Its close button shows once its countdown is over.
    for (const engine::HouseAdvert* card : cards) {
        if (!card->finished()) continue;
        press("Return", true);
        advertKeyFrames_ = 1;
        break;
    }
    return true;
}

bool Autopilot::resultsRevealing() const {
    const auto* results = dynamic_cast<const ResultsScreen*>(game_->MenuScript.get());
    return results && results->revealing();
}

engine::Object* Autopilot::pickMessage() const {
    const Vector3 at = bird_->object()->position();
    Object* best = nullptr;
    float bestCost = 0;
    // The messages on the roofs, as the player sees them.
    for (const engine::Ref<Object>& ref : game_->messages()) {
        Object* o = ref.get();
        if (!o || o->isDestroyed() || !o->activeInHierarchy()) continue;
        const messageScript* ms = o->get<messageScript>();
        if (!ms) continue;
        const float cost = Vector3::distance(o->position(), at) -
                           kDistancePerStar * static_cast<float>(ms->stars) +
                           kClimbCost * std::max(0.0f, o->position().y - at.y);
        if (!best || cost < bestCost) {
            best = o;
            bestCost = cost;
        }
    }
    return best;
}

float Autopilot::cruiseHeight(const Vector3& target, float clearance) const {
    // The way ahead changes little from frame to frame: looked at again every few frames, or at
    // once for another target.
    if (cruise_.frame >= 0 && frames_ - cruise_.frame < kCruiseFrames &&
        Vector3::distance(cruise_.target, target) < 0.5f)
        return cruise_.height + clearance;
    cruise_.frame = frames_;
    cruise_.target = target;
    cruise_.height = wayHeight(target);
    return cruise_.height + clearance;
}

float Autopilot::wayHeight(const Vector3& target) const {
    const Vector3 from = bird_->object()->position();
    const Vector3 along = flat(target - from);
    const float length = along.length();
    float highest = target.y;
    // The houses a player sees between the bird and the target.
    for (const Vector3& roof : game_->possiblePositions) {
        const Vector3 rel = flat(roof - from);
        const float t =
            length > 0 ? std::clamp(Vector3::dot(rel, along) / (length * length), 0.0f, 1.0f) : 0.0f;
        if (Vector3::distance(rel, along * t) < 10.0f) highest = std::max(highest, roof.y);
    }
    // Rays down a little ahead along the way: hills and houses the list does not have.
    if (length > 1.0f) {
        auto& physics = world_.system<engine::PhysicsWorld>();
        const Vector3 dir = along * (1.0f / length);
        for (float ahead : {6.0f, 14.0f, 24.0f}) {
            if (ahead > length) break;
            const Vector3 probe = from + dir * ahead + Vector3{0, 60.0f, 0};
            if (auto hit = physics.raycast(probe, -Vector3::up(), 120.0f,
                                           engine::PhysicsWorld::CastFilter::StaticOnly))
                highest = std::max(highest, hit->point.y);
        }
    }
    return highest;
}

float Autopilot::glideHeight(const Vector3& target, float away, float level) const {
    // Over the roofs on the way, then down a steady slope that meets the target's height `level`
    // short of it; no lower than the roofs while still turning towards it.
    const float cruise = cruiseHeight(target, kClearance);
    const Object& bird = *bird_->object();
    const float turn =
        std::fabs(MathUtil::deltaAngle(headingOf(bird.forward()), headingOf(target - bird.position())));
    if (turn > kTurnStaysHigh) return std::max(target.y, cruise);
    return std::max(target.y, std::min(cruise, target.y + kGlide * (away - level)));
}

PilotHands steerHandsTowards(const Object& bird, const Vector3& target) {
    const Vector3 to = target - bird.position();
    // Positive roll turns left, towards a smaller heading.
    const float turn = MathUtil::deltaAngle(headingOf(bird.forward()), headingOf(to));
    return {MathUtil::clamp(-turn / 30.0f, -1.0f, 1.0f), MathUtil::clamp(-to.y / 4.0f, -1.0f, 1.0f), 1.0f,
            0.0f};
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

namespace {

// A look along a way: whether a wall stands on it, and what the ray at the bird's height met.
struct WayLook {
    bool blocked = false;
    std::optional<engine::RaycastHit> level;
};

WayLook lookAlong(engine::PhysicsWorld& physics, const Vector3& from, const Vector3& dir, float reach) {
    WayLook look;
    // At the bird's height and a little below (its feet and a roof's edge).
    for (float below : {0.0f, 1.5f}) {
        auto hit = physics.raycast(from - Vector3{0, below, 0}, dir, reach,
                                   engine::PhysicsWorld::CastFilter::StaticOnly);
        if (below == 0.0f) look.level = hit;
        if (hit && hit->normal.y < 0.5f) {
            look.blocked = true;
            break;
        }
    }
    return look;
}

} // namespace

bool Autopilot::blocked(const Vector3& from, const Vector3& dir, float reach) const {
    return lookAlong(world_.system<engine::PhysicsWorld>(), from, dir, reach).blocked;
}

Vector3 Autopilot::freeHeading(const Vector3& from, const Vector3& dir, float reach) const {
    // The smallest turn off the wanted heading that opens the way; the widest way when none does.
    const float wanted = headingOf(dir);
    auto& physics = world_.system<engine::PhysicsWorld>();
    Vector3 best = dir;
    float bestFree = -1.0f;
    for (float off : {0.0f, 30.0f, -30.0f, 60.0f, -60.0f, 90.0f, -90.0f, 130.0f, -130.0f, 180.0f}) {
        const float a = (wanted + off) * MathUtil::kDegToRad;
        const Vector3 d{std::sin(a), 0.0f, std::cos(a)};
        // The look's ray at the bird's height is the one that says how far the way is free.
        const WayLook look = lookAlong(physics, from, d, reach);
        if (!look.blocked) return d;
        const float free = look.level ? look.level->distance : reach;
        if (free > bestFree) {
            bestFree = free;
            best = d;
        }
    }
    return best;
}

Autopilot::Hands Autopilot::steerTowards(const Vector3& target) const {
    const Object& bird = *bird_->object();
    const Vector3 at = bird.position();
    Hands h = steerHandsTowards(bird, target);
    // A wall on the way: turn to where the way is open, climbing, until it is clear.
    Vector3 dir = flat(target - at);
    const float dist = dir.length();
    const float rise = target.y - at.y;
    if (rise > 2.0f && rise > kSteepestClimb * dist) {
        // Too steep to climb straight at: climb along the most open way first.
        Vector3 fwd = flat(bird.forward());
        if (fwd.length() < 0.1f) fwd = dir;
        const Vector3 free = freeHeading(at, fwd * (1.0f / std::max(fwd.length(), 1e-3f)), 2.0f * kLookAhead);
        Vector3 aim = at + free * 20.0f;
        aim.y = at.y + 10.0f;
        h = steerHandsTowards(bird, aim);
        h.pitch = -1.0f;
    } else if (dist > 4.0f) {
        dir = dir * (1.0f / dist);
        const float reach = std::min(dist - 3.0f, kLookAhead);
        if (blocked(at, dir, reach)) {
            const Vector3 free = freeHeading(at, dir, reach);
            Vector3 aim = at + free * 20.0f;
            aim.y = std::max(target.y, at.y + 4.0f);
            h = steerHandsTowards(bird, aim);
            h.pitch = std::min(h.pitch, -0.6f);
        }
    }
    // A wall straight ahead: pull up hard.
    auto& physics = world_.system<engine::PhysicsWorld>();
    const Vector3 fwd = flat(bird.forward());
    if (fwd.length() > 0.1f) {
        if (auto hit = physics.raycast(at, fwd, 10.0f, engine::PhysicsWorld::CastFilter::StaticOnly);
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
    if (state == "Crashing") {
        hovering_ = false;
        setHands({});
        return;
    }
    if (state == "Standing") {
        hovering_ = false;
        // Facing a wall: turn on the spot towards the open way first.
        const Object& b = *bird_->object();
        Vector3 dir = flat(goal() - b.position());
        if (dir.length() > 4.0f) {
            dir = dir * (1.0f / dir.length());
            const Vector3 lift{0, 1.0f, 0};
            if (blocked(b.position() + lift, dir, kWallNearby)) {
                const Vector3 free = freeHeading(b.position() + lift, dir, kLookAhead);
                const float turn = MathUtil::deltaAngle(headingOf(b.forward()), headingOf(free));
                if (std::fabs(turn) > 45.0f) {
                    if (flapHeld_) press("Space", false);
                    flapHeld_ = false;
                    standingFrames_ = 0;
                    setHands({MathUtil::clamp(-turn / 30.0f, -1.0f, 1.0f), 0, 0, 0});
                    return;
                }
            }
        }
        // Up: the flap key, held a moment and let go (the first press also starts the clock).
        const int inCycle = standingFrames_++ % kTakeOffCycle;
        const bool down = inCycle < kTakeOffHold;
        if (down != flapHeld_) press("Space", down);
        flapHeld_ = down;
        setHands({0, 0, down ? 1.0f : 0.0f, 0});
        return;
    }
    standingFrames_ = 0;
    if (flapHeld_) {
        press("Space", false);
        flapHeld_ = false;
    }
    const Vector3 at = bird_->object()->position();
    lookAround();
    // A race near by with the time for it (and no message carried), or one under way: its rings.
    if (raceScript* race = raceToFly()) {
        if (Object* ring = shownRing(*race)) {
            hovering_ = false;
            setHands(steerTowards(ring->position()));
            return;
        }
    }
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
        if (hovering_ && (away > 2.0f * kHoverRadius || (at.y < spot.y + 1.0f && away > 2.5f)))
            hovering_ = false;
        if (hovering_) {
            setHands(hoverTowards(spot));
        } else {
            Vector3 aim = spot + Vector3{0, kApproachHeight, 0};
            if (away > 2.0f * kHoverRadius)
                if (Object* extra = onTheWay(aim)) {
                    setHands(steerTowards(extra->position()));
                    return;
                }
            aim.y = glideHeight(aim, away, kHoverRadius);
            setHands(steerTowards(aim));
        }
        return;
    }
    hovering_ = false;
    if (Object* message = pickMessage()) {
        Vector3 aim = message->position();
        if (horizontal(at, aim) > 20.0f)
            if (Object* extra = onTheWay(aim)) {
                setHands(steerTowards(extra->position()));
                return;
            }
        aim.y = glideHeight(aim, horizontal(at, aim), 4.0f);
        setHands(steerTowards(aim));
        return;
    }
    // Nothing to fly to yet: climb gently straight on.
    setHands({0, -0.3f, 1.0f, 0});
}

void Autopilot::lookAround() {
    if (lookedAround_ || !game_->inGame()) return;
    lookedAround_ = true;
    std::vector<ballonScript*> balloons;
    world_.findAll(balloons);
    for (ballonScript* b : balloons)
        pickups_.emplace_back(b->object());
    std::vector<letterScript*> letters;
    world_.findAll(letters);
    for (letterScript* l : letters)
        pickups_.emplace_back(l->object());
    std::vector<raceScript*> races;
    world_.findAll(races, true);
    for (raceScript* r : races)
        races_.emplace_back(r);
}

Object* Autopilot::onTheWay(const Vector3& to) {
    const Object& bird = *bird_->object();
    const Vector3 at = bird.position();
    // Still fetching one: go on while it is there, unless it is taking too long.
    if (Object* f = fetching_.get(); f && f->activeInHierarchy() && frames_ - fetchingSince_ < kFetchFrames) {
        const ballonScript* b = f->get<ballonScript>();
        if (!b || !b->popped()) return f;
    }
    fetching_.reset();
    const float direct = Vector3::distance(at, to);
    const float nose = headingOf(bird.forward());
    Object* best = nullptr;
    float bestDetour = kDetour;
    for (const engine::Ref<Object>& ref : pickups_) {
        Object* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (const ballonScript* b = o->get<ballonScript>(); b && b->popped()) continue;
        const Vector3 p = o->position();
        const float reach = Vector3::distance(at, p);
        if (reach > kFetchReach || reach < 3.0f) continue;
        if (std::fabs(MathUtil::deltaAngle(nose, headingOf(p - at))) > kFetchAngle) continue;
        // Not too steep a climb, not down among the roofs, and no wall in between.
        if (p.y - at.y > kSteepestClimb * horizontal(p, at)) continue;
        if (p.y < at.y - 2.0f && p.y < wayHeight(p) + kClearance) continue;
        Vector3 dir = flat(p - at);
        if (dir.length() > 1.0f &&
            blocked(at, dir * (1.0f / dir.length()), std::max(0.0f, dir.length() - 2.0f)))
            continue;
        const float detour = reach + Vector3::distance(p, to) - direct;
        if (detour < bestDetour) {
            bestDetour = detour;
            best = o;
        }
    }
    if (best) {
        fetching_ = best;
        fetchingSince_ = frames_;
    }
    return best;
}

Object* Autopilot::shownRing(const raceScript& race) {
    for (const engine::Ref<Object>& ring : race.racespots)
        if (Object* o = ring.get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}

raceScript* Autopilot::raceToFly() const {
    const Vector3 at = bird_->object()->position();
    for (const engine::Ref<raceScript>& ref : races_) {
        raceScript* r = ref.get();
        if (!r || r->won() || !r->object()->activeInHierarchy()) continue;
        if (r->running() && game_->deliveries >= kDeliveriesBeforeRaces) return r;
    }
    // A new race only after the deliveries that make a good game, with no message carried and
    // the time for it.
    if (game_->landingSpot() || game_->deliveries < kDeliveriesBeforeRaces) return nullptr;
    for (const engine::Ref<raceScript>& ref : races_) {
        raceScript* r = ref.get();
        if (!r || r->won() || !r->object()->activeInHierarchy() || r->racespots.empty()) continue;
        Object* first = r->racespots.front().get();
        if (!first || !first->activeInHierarchy()) continue;
        if (game_->timeLeft() < r->TimeToFinish + kRaceSpareSeconds) continue;
        if (Vector3::distance(first->position(), at) < kRaceReach) return r;
    }
    return nullptr;
}

Vector3 Autopilot::goal() const {
    if (Object* landing = game_->landingSpot())
        return landing->position() + Vector3{0, kApproachHeight - 1.0f, 0};
    if (Object* message = pickMessage()) return message->position();
    return bird_->object()->position() + bird_->object()->forward() * 20.0f;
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
