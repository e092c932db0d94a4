// A first delivery played on the keyboard, as a player does it from the picture: level 1 from its
// start roof, PLAY with Enter, take off with Space, fly to the nearest message whose marker is on
// the screen, take it, follow the arrow to the landing spot, hold Space + Shift to hover over it,
// steer over the ring with the arrows, let go of them and sink onto it. Every move is a key event
// as the platform delivers it to the game's input; the player decides only from where the bird,
// the marker and the ring are, at most every 0.1 s, and holds a key at least 0.15 s. On the way
// the first delivery's hints come one after another, each where its step is.
#include "engine/core/Object.h"
#include "game/data/DB.h"
#include "game/flight/BirdController.h"
#include "game/gameplay/landingHintScript.h"
#include "game/gameplay/messageMarkersScript.h"
#include "game/gameplay/messageScript.h"
#include "game/gameplay/perchScript.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::Object;
using engine::Vector3;
using inputtest::SandboxFlight;

// Reaction: a new decision at most every 0.1 s; a key once pressed stays down 0.15 s at least.
constexpr float kDecisionSeconds = 0.1f;
constexpr float kShortestHold = 0.15f;
// A tap of a key: held this long.
constexpr float kTapDown = 0.2f;
// What the player has learnt of the hover: units it sinks forward per unit down, and the way the
// bird still runs on as it brakes from flight into the hover.
constexpr float kSinkReach = 1.7f;
constexpr float kBraking = 5.0f;
// Flown this high over the target's roof; turned only higher than kTurnHeight.
constexpr float kCruiseHeight = 9.0f;
constexpr float kTurnHeight = 3.0f;

class Hands {
public:
    explicit Hands(SandboxFlight& s) : s_(s) {}
    // Wants the key down or up; a key pressed less than kShortestHold ago stays down.
    void want(const std::string& key, bool down) {
        auto& k = keys_[key];
        if (down == k.down) return;
        if (!down && now_ - k.since < kShortestHold) return;
        if (down)
            s_.press(key);
        else
            s_.release(key);
        k.down = down;
        k.since = now_;
    }
    // Taps the key: down for a moment, up for a moment, again.
    void tap(const std::string& key) {
        auto& k = keys_[key];
        const float held = now_ - k.since;
        if (k.down && held >= kTapDown)
            want(key, false);
        else if (!k.down && held >= kDecisionSeconds)
            want(key, true);
    }
    void tick(float dt) { now_ += dt; }
    float now() const { return now_; }

private:
    struct Key {
        bool down = false;
        float since = 0;
    };
    SandboxFlight& s_;
    std::map<std::string, Key> keys_;
    float now_ = 0;
};

bool aboutMessages(game::landingHintScript::Hint h) {
    using Hint = game::landingHintScript::Hint;
    return h == Hint::FindMessage || h == Hint::MessageBelow || h == Hint::MessageAbove ||
           h == Hint::MessageLevel || h == Hint::MessageBehind;
}

float flat(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

TEST(KeyboardDelivery, a_new_player_takes_off_takes_the_nearest_message_and_lands_on_the_ring) {
    Assets::Data::DB::TutDone = 0;
    SandboxFlight level("1");
    ASSERT_TRUE(level.loaded()) << level.error();
    auto* game = level.world.findObject("Game")->get<game::perchScript>();
    std::vector<game::landingHintScript*> hintScripts;
    level.world.findAll(hintScripts);
    ASSERT_EQ(hintScripts.size(), 1u);
    const game::landingHintScript& hints = *hintScripts.front();
    using Hint = game::landingHintScript::Hint;
    // The hints in the order they came, each once in a row, and which of them came while a
    // message was carried.
    std::vector<Hint> seen;
    std::vector<bool> seenCarrying;
    std::vector<game::messageMarkersScript*> markerScripts;
    level.world.findAll(markerScripts);
    ASSERT_EQ(markerScripts.size(), 1u);
    Hands hands(level);
    level.run(0.5f);
    auto pressOnce = [&](const char* key) {
        hands.want(key, true);
        level.run(0.2f);
        hands.tick(0.2f);
        hands.want(key, false);
        level.run(0.3f);
        hands.tick(0.3f);
    };
    // PLAY: Enter (the first press may only show the highlight), pressed and let go.
    for (int i = 0; i < 3 && !game->inGame(); ++i)
        pressOnce("Return");
    ASSERT_TRUE(game->inGame());
    // The tutorial read and paged through with N: NEXT, NEXT, DONE.
    const Object* tutorial = level.world.findObject("Tutorial")->find("Panel");
    ASSERT_TRUE(tutorial->activeInHierarchy());
    for (int page = 0; page < 3; ++page)
        pressOnce("N");
    ASSERT_FALSE(tutorial->activeInHierarchy());
    Object* bird = level.bird();
    // The nearest one-star message (its star shows how far the delivery goes), and its marker on
    // the screen.
    const Object* message = nullptr;
    for (const auto& m : game->messages()) {
        const Object* o = m.get();
        if (!o || o->get<game::messageScript>()->stars != 1) continue;
        if (!message || Vector3::distance(o->position(), bird->position()) <
                            Vector3::distance(message->position(), bird->position()))
            message = o;
    }
    ASSERT_NE(message, nullptr);
    bool markerInView = false;
    for (const auto& ref : markerScripts.front()->markers())
        if (const Object* mk = ref.get(); mk && mk->activeInHierarchy()) markerInView = true;
    EXPECT_TRUE(markerInView);

    enum class Step { TakeOff, Cruise, Hover, Done };
    Step step = Step::TakeOff;
    float sinceDecision = 0;
    float pickedAt = -1, deliveredAt = -1;
    const float giveUp = 85.0f;
    while (hands.now() < giveUp && step != Step::Done) {
        level.run(SandboxFlight::kFrameSeconds);
        hands.tick(SandboxFlight::kFrameSeconds);
        if ((sinceDecision += SandboxFlight::kFrameSeconds) < kDecisionSeconds) continue;
        sinceDecision = 0;
        if (pickedAt < 0 && game->landingSpot()) pickedAt = hands.now();
        if (seen.empty() || seen.back() != hints.shown()) {
            seen.push_back(hints.shown());
            seenCarrying.push_back(game->landingSpot() != nullptr);
        }
        if (game->deliveries > 0) {
            deliveredAt = hands.now();
            step = Step::Done;
            break;
        }
        // What the player looks at: the message until it is taken, then what the arrow points at.
        const Object* target = pickedAt < 0 ? message : game->ArrowTarget.get();
        if (!target) continue;
        const Vector3 at = bird->position();
        const Vector3 to = target->position() - at;
        const std::string_view state = level.state();
        switch (step) {
        case Step::TakeOff:
            hands.want("Left Shift", false);
            if (state == "Standing")
                hands.tap("Space");
            else
                hands.want("Space", false);
            if (state == "Flying") step = Step::Cruise;
            break;
        case Step::Cruise: {
            // Well over the roofs with taps of Space; turning only with height in hand, since a
            // banking bird sinks.
            const float height = at.y - target->position().y;
            hands.want("Space", height < kCruiseHeight);
            const Vector3 fwd = bird->forward();
            const float turn = std::atan2(fwd.x * to.z - fwd.z * to.x, fwd.x * to.x + fwd.z * to.z) * 57.3f;
            const bool canTurn = height > kTurnHeight;
            // Down lifts the nose: a climb, with the wings beating.
            hands.want("Up", false);
            hands.want("Down", height < kCruiseHeight - 3.0f);
            hands.want("Left", canTurn && turn > 12.0f);
            hands.want("Right", canTurn && turn < -12.0f);
            if (state == "Standing") step = Step::TakeOff;
            // Short of it by what a hover carries on while it sinks: hover.
            if (std::abs(turn) < 25.0f && flat(to) < kSinkReach * std::max(height, 1.0f) + kBraking)
                step = Step::Hover;
            break;
        }
        case Step::Hover: {
            hands.want("Space", true);
            hands.want("Left Shift", true);
            // The hovering bird leans back and sinks forward along its heading: about 1.7 units on
            // for every unit down with the arrows let go. Up carries it farther on, Down drops it
            // sooner; Left and Right slide it sideways.
            const Vector3 fwd = bird->forward(), right = bird->right();
            const float fl = std::max(flat(fwd), 1e-3f), rl = std::max(flat(right), 1e-3f);
            const float ahead = (fwd.x * to.x + fwd.z * to.z) / fl,
                        side = (right.x * to.x + right.z * to.z) / rl;
            const float height = std::max(0.0f, -to.y);
            const float reach = kSinkReach * height;
            hands.want("Up", ahead > reach + 1.0f);
            hands.want("Down", ahead < reach - 1.0f);
            hands.want("Right", side > 0.6f);
            hands.want("Left", side < -0.6f);
            // Taken, and the ring far off: fly there.
            if (flat(to) > 25.0f) {
                hands.want("Left Shift", false);
                step = Step::Cruise;
            }
            if (state == "Standing") {
                hands.want("Space", false);
                hands.want("Left Shift", false);
                hands.want("Up", false);
                hands.want("Down", false);
                step = Step::TakeOff;
            }
            // Sunk past it: round again.
            if (ahead < -2.0f && height > 0.5f) {
                hands.want("Left Shift", false);
                step = Step::Cruise;
            }
            break;
        }
        case Step::Done:
            break;
        }
    }
    EXPECT_GT(pickedAt, 0.0f) << "the message was taken";
    EXPECT_GT(deliveredAt, 0.0f) << "and delivered";
    // Take off (the start hint), then the messages: to the marker, or where the nearest is when
    // near it (a message may lie right by the start roof); taken, follow the arrow; near the ring,
    // the landing. After the delivery the hints are done.
    auto first = [&](Hint h) { return std::find(seen.begin(), seen.end(), h) - seen.begin(); };
    const auto follow = first(Hint::FollowArrow), land = first(Hint::HowToLand);
    const auto count = static_cast<std::ptrdiff_t>(seen.size());
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], Hint::None) << "none before the clock runs";
    EXPECT_TRUE(aboutMessages(seen[1])) << "then the way to a message";
    EXPECT_LT(follow, land);
    EXPECT_LT(land, count);
    for (size_t i = 0; i < seen.size(); ++i) {
        if (aboutMessages(seen[i])) {
            EXPECT_FALSE(seenCarrying[i]) << "a message hint while carrying, hint " << i;
        }
        if (seen[i] == Hint::FollowArrow || seen[i] == Hint::HowToLand || seen[i] == Hint::RingBehind ||
            seen[i] == Hint::TooFast) {
            EXPECT_TRUE(seenCarrying[i]) << "a carrying hint with none carried, hint " << i;
        }
    }
    level.run(0.2f);
    EXPECT_EQ(hints.shown(), Hint::None) << "the first delivery is made";
    EXPECT_FALSE(level.world.findObject("GameHud")->find("LandingHint")->activeSelf());
    std::printf("picked up after %.1f s, delivered after %.1f s\n", pickedAt, deliveredAt);
}

} // namespace

namespace {

// The first delivery's hints in the real level: none before the clock runs (the start hint says
// to take off), nor while the tutorial's panel is still open; the marker's once it runs and the
// tutorial is closed; none of them with the tutorial switched off.
TEST(FirstDeliveryHints, come_once_the_clock_runs_and_only_while_the_tutorial_is_on) {
    using Hint = game::landingHintScript::Hint;
    struct Case {
        int tutDone;
        bool coached;
    } cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        Assets::Data::DB::TutDone = c.tutDone;
        SandboxFlight level("1");
        ASSERT_TRUE(level.loaded()) << level.error();
        auto* game = level.world.findObject("Game")->get<game::perchScript>();
        std::vector<game::landingHintScript*> hints;
        level.world.findAll(hints);
        ASSERT_EQ(hints.size(), 1u);
        const Object* panel = level.world.findObject("GameHud")->find("LandingHint");
        level.run(0.3f);
        auto pressOnce = [&](const char* key) {
            level.press(key);
            level.run(0.2f);
            level.release(key);
            level.run(0.3f);
        };
        for (int i = 0; i < 3 && !game->inGame(); ++i)
            pressOnce("Return");
        ASSERT_TRUE(game->inGame());
        level.run(1.0f);
        EXPECT_EQ(hints.front()->shown(), Hint::None) << "before the first flap";
        EXPECT_TRUE(level.world.findObject("GameHud")->find("StartHint")->activeSelf());
        pressOnce("Space");
        level.run(0.7f);
        EXPECT_TRUE(game->started);
        const Object* tutorial = level.world.findObject("Tutorial")->find("Panel");
        EXPECT_EQ(tutorial->activeInHierarchy(), c.tutDone == 0);
        if (tutorial->activeInHierarchy()) {
            EXPECT_EQ(hints.front()->shown(), Hint::None) << "the tutorial teaches while it is open";
            for (int page = 0; page < 3; ++page)
                pressOnce("N");
            ASSERT_FALSE(tutorial->activeInHierarchy());
        }
        if (c.coached) {
            // The way to a message (or, with one taken on the way up, to its ring).
            const Hint h = hints.front()->shown();
            EXPECT_TRUE(aboutMessages(h) || h == Hint::FollowArrow || h == Hint::HowToLand ||
                        h == Hint::RingBehind)
                << static_cast<int>(h);
        } else {
            EXPECT_EQ(hints.front()->shown(), Hint::None) << "the tutorial switched off";
        }
        EXPECT_EQ(panel->activeSelf(), c.coached);
    }
    Assets::Data::DB::TutDone = 0;
}

} // namespace
