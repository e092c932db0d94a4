#include "game/gameplay/perchScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/LocalClock.h"
#include "engine/reflect/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Adverts.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/flight/BirdController.h"
#include "game/gameplay/RandomOrder.h"
#include "game/gameplay/ResultsScreen.h"
#include "game/gameplay/RooftopScan.h"
#include "game/gameplay/messageScript.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace game {

using Assets::Data::DB;
using engine::Object;
using engine::Quaternion;
using engine::Vector3;

std::function<std::chrono::local_seconds()> perchScript::localNow = [] { return engine::LocalClock::now(); };

namespace {

// A reference whose object is there and not on its way out.
Object* alive(const engine::Ref<Object>& r) {
    Object* o = r.get();
    return o && !o->isDestroyed() ? o : nullptr;
}

// Minutes or seconds with at least two digits.
std::string twoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The clock's text: minutes and seconds of the time left counted in whole seconds begun, as a
// countdown reads: "00:01" through the last second, "00:00" only once the time is up, on the
// frame that ends the game and shows TIME'S UP.
std::string clockText(float seconds) {
    if (seconds <= 0.0f) return "00:00";
    const int whole = static_cast<int>(std::ceil(seconds));
    return twoDigits(whole / 60) + ":" + twoDigits(whole % 60);
}

// The delivery bonus of a message by its stars.
struct Bonus {
    float seconds;
    const char* text;
    float textSeconds;
    int points;
};
constexpr std::array<Bonus, 3> kBonuses{{
    {5.0f, "+5 Seconds", 1.0f, 15},
    {10.0f, "+10 Seconds", 1.0f, 25},
    {15.0f, "+15 Seconds", 0.7f, 35},
}};

// How far from the pick-up a message of one, two and three stars is delivered.
struct DeliveryRange {
    int minDistance;
    int maxDistance;
};
constexpr std::array<DeliveryRange, 3> kDeliveryRanges{{{25, 75}, {80, 120}, {120, 1200}}};

} // namespace

void perchScript::describe(engine::Fields& f) {
    f.field("message", message);
    f.field("Landing", Landing);
    f.field("Arrow", Arrow);
    f.field("ArrowTarget", ArrowTarget);
    f.field("parents", parents);
    f.field("PlacementOffset", PlacementOffset);
    f.field("possiblePositions", possiblePositions);
    f.field("simTime", simTime);
    f.field("scoreText", scoreText);
    f.field("gameOverText", gameOverText);
    f.field("started", started);
    f.field("XP", XP);
    f.field("deliveries", deliveries);
    f.field("popupText", popupText);
    f.field("timeText", timeText);
    f.field("bird", bird);
    f.field("gameCam", gameCam);
    f.field("MenuScript", MenuScript);
    f.field("lhs", lhs);
    f.field("ss", ss);
    f.field("adloaded", adloaded);
    f.field("RewardPanel", RewardPanel);
    f.field("raceScripts", raceScripts);
    f.field("NameContains", NameContains);
    f.method("RestartScene", [this] { RestartScene(); });
    f.method("GameOver", [this] { GameOver(); });
    f.method("CallMenuScript", [this] { CallMenuScript(); });
    f.method("AddXP", std::function<void(int)>([this](int xp) { AddXP(xp); }));
    f.method("HidePopup", [this] { HidePopup(); });
    f.method("HideTime", [this] { HideTime(); });
    f.method("GetStarted", [this] { GetStarted(); });
    f.method("ResetArrow", [this] { ResetArrow(); });
    f.method("RewardAdLoaded", [this] { RewardAdLoaded(); });
    f.method("WatchAd", [this] { WatchAd(); });
    f.method("RewardedTime", [this] { RewardedTime(); });
    f.method("DontWatchAd", [this] { DontWatchAd(); });
    f.method("Delivered", [this] { Delivered(); });
}

// Start-up: the advert placement, the start poses of bird and camera, and the scenery scan. It
// starts no game: the level opens on its menu.
void perchScript::onStart() {
    if (startedUp) return;
    startedUp = true;
    rewardAd = &engine::Adverts::of(world()).rewarded(kRewardPlacement);
    if (Object* b = bird.get()) {
        birdstart = b->position();
        birdstartrot = b->rotation();
    }
    if (Object* c = gameCam.get()) {
        camstart = c->position();
        camstartrot = c->rotation();
    }
    authoredPositions = possiblePositions;
    scanScenery();
}

// The scan: for every direct child of every scenery group, once for each name fragment it
// contains, the roof above the centre of its drawn box.
void perchScript::scanScenery() {
    scanRooftops(world(), parents, NameContains, false, possiblePositions);
}

Vector3 perchScript::getTop(const Vector3& p) {
    return roofAbove(world(), p);
}

void perchScript::RestartScene() {
    // A game asked for before the level's first frame (PLAY pressed as the level appears): the
    // start-up first, or the bird would be sent to the world's origin instead of its start.
    if (!startedUp) onStart();
    // The progress as it stands now is what a dropped game leaves behind.
    DB::beginGame();
    // Once-a-game flags and the letters of the game.
    adcalled = false;
    letters.clear();
    if (Component* l = lhs.get()) l->call("ResLetters");
    landingGenerated = false;
    show(gameOverText, false);
    XP = 0;
    deliveries = 0;
    // The bird moves by physics again, standing.
    if (Object* b = bird.get()) {
        if (auto* body = b->get<engine::RigidBody>()) body->setKinematic(false);
        if (auto* controller = b->get<BirdController>()) controller->startUp();
        b->setPose(birdstart, birdstartrot);
    }
    if (Object* c = gameCam.get()) {
        c->setRotation(camstartrot);
        c->setPosition(camstart);
    }
    ArrowTarget.reset();
    if (Object* a = Arrow.get()) a->setActive(false);
    // A fresh scan into an emptied list: every spot once, however many games were played.
    possiblePositions = authoredPositions;
    scanScenery();
    GenerateRandomMessages(kBatchSize);
    remainingGameTime = kGameSeconds;
    setText(simTime, clockText(remainingGameTime));
    gameOn = true;
}

void perchScript::onFrame() {
    for (const auto& m : pickedBatch)
        if (Object* o = m.get()) o->destroy();
    pickedBatch.clear();
    // The arrow points away from its target, past a point one unit to the world's -x side of it:
    // the arrow's model points along its back.
    if (Object* target = alive(ArrowTarget)) {
        if (Object* a = Arrow.get()) {
            a->setActive(true);
            const Vector3 d = (a->position() + Vector3{-1, 0, 0}) - target->position();
            a->setRotation(Quaternion::lookRotation(d, Vector3::up()).normalized());
        }
    }
    // A press outside a game (before the first one, or while a finished one is handed on) starts
    // nothing: the game would otherwise end, and be handed on, a second time.
    if (started && !gameOn) started = false;
    if (!started) return;
    remainingGameTime -= time().deltaTime;
    setText(simTime, clockText(remainingGameTime));
    setText(scoreText, "SCORE: " + std::to_string(XP));
    if (remainingGameTime < kOfferBelowSeconds) offerExtraTime();
    if (remainingGameTime <= 0.0f) endOfGame();
}

// Once a game, with an advert ready: if the last offer is more than ten minutes ago, the game
// stands still and the reward panel asks.
void perchScript::offerExtraTime() {
    if (!adloaded || adcalled) return;
    adcalled = true;
    const auto now = localNow();
    if (!(DB::lastAd + kOfferInterval < now)) return;
    world().time().timeScale = 0.0f;
    if (Object* panel = RewardPanel.get()) panel->setActive(true);
    DB::lastAd = now;
}

void perchScript::endOfGame() {
    started = false;
    gameOn = false;
    if (Object* b = bird.get())
        if (auto* body = b->get<engine::RigidBody>()) body->setKinematic(true);
    show(gameOverText, true);
    playSound("PlayCheer");
    GameOver();
    invoke("CallMenuScript", kHandOffSeconds);
}

void perchScript::GameOver() {
    destroyChildren();
    for (const auto& race : raceScripts)
        if (Component* r = race.get()) r->call("GameOver");
}

void perchScript::CallMenuScript() {
    show(gameOverText, false);
    if (auto* results = dynamic_cast<ResultsScreen*>(MenuScript.get())) results->GameOver(XP, deliveries);
    destroyChildren();
}

void perchScript::destroyChildren() {
    for (Object* child : std::vector<Object*>(object()->children()))
        child->destroy();
}

void perchScript::AddXP(int xp) {
    // Appended, not "+" + text: GCC 12 takes that for an overlapping copy (-Wrestrict), wrongly.
    std::string text(1, '+');
    text += std::to_string(xp);
    setText(popupText, std::move(text));
    show(popupText, true);
    XP += xp;
    invoke("HidePopup", kPopupSeconds);
}

void perchScript::HidePopup() {
    show(popupText, false);
}

void perchScript::HideTime() {
    show(timeText, false);
}

void perchScript::GetStarted() {
    if (!started) started = true;
}

void perchScript::SetArrowTarget(Object* g) {
    ArrowTarget = g;
}

void perchScript::ResetArrow() {
    if (Object* landing = landingSpot()) {
        ArrowTarget = landing;
    } else if (Object* a = Arrow.get()) {
        a->setActive(false);
    }
}

void perchScript::RewardAdLoaded() {
    adloaded = true;
}

void perchScript::WatchAd() {
    if (Object* panel = RewardPanel.get()) panel->setActive(false);
    // No advert to show after all: the game goes on as if the player had said no, never paused.
    if (!rewardAd || !rewardAd->isLoaded() || !engine::Adverts::of(world()).show(*rewardAd)) resumeGame();
}

void perchScript::RewardedTime() {
    world().time().timeScale = 1.0f;
    remainingGameTime += kRewardSeconds;
}

void perchScript::DontWatchAd() {
    if (Object* panel = RewardPanel.get()) panel->setActive(false);
    resumeGame();
}

void perchScript::resumeGame() {
    world().time().timeScale = 1.0f;
}

Object* perchScript::landingSpot() const {
    return alive(CurrentLanding);
}

std::vector<Vector3> perchScript::shuffledSpots() const {
    return randomOrder(possiblePositions, engine::Random::global());
}

void perchScript::GenerateRandomMessages(int take) {
    currentMessages.clear();
    CurrentLanding.reset();
    const Object* templ = message.get();
    if (!templ) return;
    std::vector<Vector3> spots = shuffledSpots();
    if (take < static_cast<int>(spots.size())) spots.resize(static_cast<size_t>(std::max(take, 0)));
    // Ratings run 1, 2, 3, 1, ... in placement order.
    int i = 1;
    for (const Vector3& q : spots) {
        Object* copy = world().instantiate(*templ, q + PlacementOffset, Quaternion::identity(), object());
        // A template kept hidden in the scene gives shown copies.
        copy->setActive(true);
        if (auto* m = copy->get<messageScript>()) {
            m->PerschScript = this;
            if (i >= 4) i = 1;
            m->SetStars(i);
        } else if (i >= 4) {
            i = 1;
        }
        currentMessages.emplace_back(copy);
        i += 1;
    }
}

void perchScript::PickedUp(const Vector3& pos, int stars) {
    playSound("PlayPickup");
    tStars = stars;
    // The batch goes at the end of the frame's physics steps, not at once: the physics hands no
    // touch to an object already on its way out, and a second message touched in the same step
    // still counts.
    for (const auto& m : currentMessages)
        pickedBatch.push_back(m);
    // Any star count other than two or three is delivered as one star.
    const DeliveryRange& range = kDeliveryRanges[static_cast<size_t>(stars == 3 ? 2 : stars == 2 ? 1 : 0)];
    GenerateDestination(pos, range.minDistance, range.maxDistance);
}

void perchScript::GenerateDestination(const Vector3& pos, int mindistance, int maxdistance) {
    if (landingGenerated) return;
    const Object* templ = Landing.get();
    if (!templ) return;
    // A spot in the stars' range, in random order. A town without one (a small practice scene
    // has no roof 120 away) takes the other roof nearest to the range instead: a message once
    // picked up always has somewhere to go, or the game would run dry until the clock ends.
    const std::vector<Vector3> spots = shuffledSpots();
    const Vector3* chosen = nullptr;
    float bestGap = std::numeric_limits<float>::infinity();
    for (const Vector3& q : spots) {
        const float d = Vector3::distance(pos, q);
        if (d >= static_cast<float>(mindistance) && d <= static_cast<float>(maxdistance)) {
            chosen = &q;
            bestGap = 0.0f;
            break;
        }
        if (static_cast<double>(d) <= kDeliveryDistance) continue;
        const float gap = d < static_cast<float>(mindistance) ? static_cast<float>(mindistance) - d
                                                              : d - static_cast<float>(maxdistance);
        if (gap < bestGap) {
            bestGap = gap;
            chosen = &q;
        }
    }
    if (!chosen) {
        // Not even another roof: fresh messages keep the game going.
        engine::Log::write("No rooftop spot to deliver to; new messages are placed instead");
        GenerateRandomMessages(kBatchSize);
        return;
    }
    if (bestGap > 0.0f)
        engine::Log::debug("PS no spot ", mindistance, " to ", maxdistance, " away; the nearest other is ",
                           bestGap, " outside");
    Object* copy = world().instantiate(*templ, *chosen + PlacementOffset, Quaternion::identity(), object());
    copy->setActive(true);
    CurrentLanding = copy;
    landingGenerated = true;
    ArrowTarget = copy;
}

void perchScript::Landed(const Vector3& p) {
    engine::Log::debug("PS Landed ", p);
    const Object* landing = landingSpot();
    if (!landing) return;
    const float d = Vector3::distance(p, landing->position());
    engine::Log::debug("PS Landed Distance ", d);
    if (static_cast<double>(d) > kDeliveryDistance) return;
    playSound("PlayDelivered");
    if (tStars >= 1 && tStars <= 3) {
        const Bonus& b = kBonuses[static_cast<size_t>(tStars - 1)];
        remainingGameTime += b.seconds;
        setText(timeText, b.text);
        show(timeText, true);
        invoke("HideTime", b.textSeconds);
        AddXP(b.points);
    }
    deliveries += 1;
    landingGenerated = false;
    if (Object* o = CurrentLanding.get()) o->destroy();
    CurrentLanding.reset();
    ArrowTarget.reset();
    GenerateRandomMessages(kBatchSize);
    if (Object* a = Arrow.get()) a->setActive(false);
}

void perchScript::Delivered() {
    GenerateRandomMessages(kBatchSize);
}

void perchScript::playSound(const char* operation) {
    if (Component* s = ss.get()) s->call(operation);
}

void perchScript::show(const engine::Ref<engine::Text>& t, bool on) {
    if (engine::Text* text = t.get()) text->object()->setActive(on);
}

void perchScript::setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (engine::Text* x = t.get()) x->text = std::move(text);
}

} // namespace game
