// What a new player reads from the picture, drawn for real (SDL's offscreen driver on Mesa's
// software renderer): the landing ring turns green exactly while the bird is inside the delivery
// radius, and at level 1's start every message has a marker on the screen or at its edge.
#include "app/ScenerySurfaces.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"
#include "game/flight/BirdController.h"
#include "game/gameplay/arrowDistanceScript.h"
#include "game/gameplay/landingHintScript.h"
#include "game/gameplay/landingRingScript.h"
#include "game/gameplay/messageMarkersScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/input_camera/SandboxFlight.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using inputtest::SandboxFlight;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The pad's inside green: nothing else in a town is so green with so little red.
bool insideGreen(const testsupport::Pixel& p) {
    return p.g > 180 && p.r < 130 && p.b < 170 && p.g > p.b + 60;
}

int countInside(const engine::FrameCapture::Image& image) {
    const testsupport::Picture picture{image.width, image.height, image.pixels};
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += insideGreen(picture.at(x, y));
    return n;
}

// The sandbox with a game on, the bird on its start roof.
class SandboxGameOn : public testing::Test {
protected:
    void SetUp() override {
        if (!sandbox.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        sandbox.press("Return");
        sandbox.run(0.05f);
        sandbox.release("Return");
        sandbox.run(0.5f);
    }
    SandboxFlight sandbox{kWidth, kHeight};
};

class LandingRing : public SandboxGameOn, public testing::WithParamInterface<float> {};

TEST_P(LandingRing, turns_its_inside_colour_only_within_the_delivery_radius) {
    const float away = GetParam();
    auto* game = sandbox.world.findObject("Game")->get<game::perchScript>();
    Object* bird = sandbox.bird();
    game->GenerateDestination(bird->position(), 25, 75);
    Object* spot = game->landingSpot();
    ASSERT_NE(spot, nullptr);
    const auto* ring = spot->get<game::landingRingScript>();
    ASSERT_NE(ring, nullptr);
    // The bird held still beside the spot at pad height, the view from above and behind.
    bird->get<engine::RigidBody>()->setKinematic(true);
    bird->get<game::BirdController>()->setEnabled(false);
    const Vector3 at = spot->position() + Vector3{away, 0, 0};
    bird->setPose(at, Quaternion::identity());
    Object* cam = sandbox.camera();
    const Vector3 eye = spot->position() + Vector3{0, 9, -9};
    for (const auto& c : cam->components())
        if (c.get() != cam->get<engine::Camera>()) c->setEnabled(false);
    cam->get<engine::Camera>()->clearViewPose();
    cam->setPose(eye, Quaternion::lookRotation(spot->position() - eye, Vector3::up()));
    sandbox.run(0.1f);
    bird->setPose(at, Quaternion::identity());
    const int green = countInside(sandbox.draw());
    if (away <= 3.3f) {
        EXPECT_TRUE(ring->inside());
        EXPECT_GT(green, 200) << "the pad shows the bird is inside at " << away;
    } else {
        EXPECT_FALSE(ring->inside());
        EXPECT_LT(green, 60) << "no inside colour at " << away;
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, LandingRing, testing::Values(3.2f, 3.4f), [](const auto& p) {
    return p.param < 3.3f ? std::string("at_3_2") : std::string("at_3_4");
});

TEST(LandingRingRadius, reads_flat_distance_over_the_pad_and_full_distance_at_its_height) {
    const Vector3 spot{10, 5, 10};
    struct Case {
        Vector3 bird;
        bool inside;
    } cases[] = {
        {{13.2f, 5, 10}, true},      // at pad height, 3.2 away
        {{13.4f, 5, 10}, false},     // 3.4 away
        {{13.2f, 15, 10}, true},     // hovering 10 over, 3.2 to the side: sinking there delivers
        {{13.25f, 6.4f, 10}, false}, // at pad height the full distance counts: 3.54
        {{10, 60, 10}, false},       // far over it
        {{10, 2, 10}, false},        // under the roof
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::landingRingScript::insideRadius(c.bird, spot), c.inside)
            << c.bird.x << ", " << c.bird.y << ", " << c.bird.z;
}

// The bird's drop shadow falls on the pad under a hovering bird (the pad is a surface for it, not
// only a picture over the roof), so its height can be read.
TEST_F(SandboxGameOn, the_birds_shadow_falls_on_the_pad_under_it) {
    // The game's own surfaces under the shadows: the scenery's static colliders.
    app::useScenerySurfaces(sandbox.world);
    auto* game = sandbox.world.findObject("Game")->get<game::perchScript>();
    Object* bird = sandbox.bird();
    game->GenerateDestination(bird->position(), 25, 75);
    Object* spot = game->landingSpot();
    ASSERT_NE(spot, nullptr);
    bird->get<engine::RigidBody>()->setKinematic(true);
    bird->get<game::BirdController>()->setEnabled(false);
    Object* cam = sandbox.camera();
    for (const auto& c : cam->components())
        if (c.get() != cam->get<engine::Camera>()) c->setEnabled(false);
    cam->get<engine::Camera>()->clearViewPose();
    const Vector3 eye = spot->position() + Vector3{0, 14, -6};
    cam->setPose(eye, Quaternion::lookRotation(spot->position() - eye, Vector3::up()));
    auto shadeUnder = [&](float height) {
        const Vector3 at = spot->position() + Vector3{1.5f, height, 0};
        bird->setPose(at, Quaternion::identity());
        sandbox.run(0.05f);
        bird->setPose(at, Quaternion::identity());
        const engine::FrameCapture::Image frame = sandbox.draw();
        const testsupport::Picture picture{frame.width, frame.height, frame.pixels};
        // The pad's green, darkened: where the shadow lies on it.
        int n = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const auto p = picture.at(x, y);
                n += p.g > 40 && p.g < 170 && p.g > p.r + 30 && p.g > p.b + 20 && p.r < 90;
            }
        return n;
    };
    // Low over the pad its shadow darkens a patch of it; high up the shadow has faded away.
    const int low = shadeUnder(3.0f);
    const int high = shadeUnder(30.0f);
    EXPECT_GT(low, high + 15) << "a shadow on the pad under the low bird";
}

// With a message carried its ring is marked as the message was: with the ring behind the bird,
// however near, one gold marker stands at the screen's edge with its pointer, and no other.
TEST_F(SandboxGameOn, the_ring_behind_the_bird_has_the_gold_marker_at_the_edge) {
    auto* game = sandbox.world.findObject("Game")->get<game::perchScript>();
    Object* bird = sandbox.bird();
    game->GenerateDestination(bird->position(), 25, 75);
    const Object* spot = game->landingSpot();
    ASSERT_NE(spot, nullptr);
    std::vector<game::messageMarkersScript*> all;
    sandbox.world.findAll(all);
    ASSERT_EQ(all.size(), 1u);
    // The tutorial read and closed (while it is open the first game's hints wait).
    for (int page = 0; page < 3; ++page) {
        sandbox.press("N");
        sandbox.run(0.2f);
        sandbox.release("N");
        sandbox.run(0.2f);
    }
    ASSERT_FALSE(sandbox.world.findObject("Tutorial")->find("Panel")->activeInHierarchy());
    // Standing 6 units from the ring, facing away from it.
    bird->get<engine::RigidBody>()->setKinematic(true);
    bird->get<game::BirdController>()->setEnabled(false);
    Vector3 away = spot->position() - bird->position();
    away.y = 0;
    away = away.normalized();
    const Vector3 at = spot->position() - away * 6.0f + Vector3{0, 1, 0};
    bird->setPose(at, Quaternion::lookRotation(-away, Vector3::up()));
    sandbox.run(1.5f);
    bird->setPose(at, Quaternion::lookRotation(-away, Vector3::up()));
    sandbox.run(0.1f);
    const auto& markers = all.front()->markers();
    ASSERT_FALSE(markers.empty());
    const Object* marker = all.front()->targetMarker();
    ASSERT_NE(marker, nullptr) << "the ring has a marker";
    EXPECT_TRUE(marker->activeInHierarchy());
    const Object* pointer = marker->find("Pointer");
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->activeInHierarchy()) << "at the edge, pointing";
    EXPECT_FLOAT_EQ(marker->get<engine::UiGroup>()->alpha, 1.0f);
    int shown = 0;
    for (const auto& m : markers)
        shown += m.get() && m.get()->activeInHierarchy();
    EXPECT_EQ(shown, 1);
    auto& ui = engine::UiSystem::of(sandbox.world);
    const auto r = ui.rectOf(*marker);
    const bool atEdge =
        r.x < kWidth * 0.15f || r.x + r.width > kWidth * 0.85f || r.y + r.height > kHeight * 0.8f;
    EXPECT_TRUE(atEdge) << r.x << "," << r.y;
    // The hint panel at the top left (the first game's hints) never hides the marker: from every
    // side the ring may lie, far off and a little higher than the bird (on the skyline or the
    // edge's upper part, where the panel is), the marker keeps clear of it.
    const Object* panel = sandbox.world.findObject("GameHud")->find("LandingHint");
    const Vector3 far = spot->position() - away * 40.0f + Vector3{0, -2, 0};
    int besidePanel = 0;
    for (float turn = 0; turn < 360; turn += 15) {
        SCOPED_TRACE(turn);
        const Quaternion facing =
            Quaternion::lookRotation(-away, Vector3::up()) * Quaternion::euler(0, turn, 0);
        bird->setPose(far, facing);
        sandbox.run(0.6f);
        bird->setPose(far, facing);
        sandbox.run(0.05f);
        const Object* m = all.front()->targetMarker();
        if (!m || !panel->activeInHierarchy()) continue;
        const auto mr = ui.rectOf(*m), pr = ui.rectOf(*panel);
        const bool apart = mr.x + mr.width <= pr.x || pr.x + pr.width <= mr.x || mr.y + mr.height <= pr.y ||
                           pr.y + pr.height <= mr.y;
        EXPECT_TRUE(apart) << "marker " << mr.x << "," << mr.y << " panel " << pr.x << "," << pr.y << " "
                           << pr.width << "x" << pr.height;
        // Moved down past the panel: just below it.
        besidePanel +=
            mr.y >= pr.y + pr.height && mr.y < pr.y + pr.height + mr.height && mr.x < pr.x + pr.width;
    }
    EXPECT_GT(besidePanel, 0) << "some turn puts the ring's direction behind the panel";
}

// The "+n" pop-up stands beside the bird, clear of the arrow over it and of the distance there.
TEST_F(SandboxGameOn, the_points_pop_up_is_clear_of_the_arrow) {
    auto* game = sandbox.world.findObject("Game")->get<game::perchScript>();
    game->GenerateDestination(sandbox.bird()->position(), 25, 75);
    game->AddXP(5);
    sandbox.run(0.1f);
    auto& ui = engine::UiSystem::of(sandbox.world);
    const Object* popup = sandbox.world.findObject("GameHud")->find("Popup");
    ASSERT_TRUE(popup->activeInHierarchy());
    const auto r = ui.rectOf(*popup);
    const Object* cam = sandbox.camera();
    const Vector3 v = cam->get<engine::Camera>()->worldToViewportPoint(
        sandbox.world.findObject("Arrow")->position(), static_cast<float>(kWidth) / kHeight);
    const float x = v.x * kWidth, y = (1.0f - v.y) * kHeight, reach = kHeight * 0.12f;
    const bool apart =
        r.x > x + reach || r.x + r.width < x - reach || r.y > y + reach || r.y + r.height < y - reach;
    EXPECT_TRUE(apart) << "pop-up " << r.x << "," << r.y << " " << r.width << "x" << r.height << "; arrow at "
                       << x << "," << y;
    EXPECT_GE(r.x, 0.0f);
    EXPECT_LE(r.x + r.width, static_cast<float>(kWidth));
}

TEST(LandingHint, teaches_near_the_spot_until_the_first_delivery_and_says_when_it_is_too_fast) {
    using Hint = game::landingHintScript::Hint;
    const game::landingHintScript hints;
    const Vector3 spot{0, 5, 0};
    struct Case {
        Vector3 bird;
        float speed;
        bool teaching;
        Hint expected;
    } cases[] = {
        {{30, 15, 0}, 8.0f, true, Hint::HowToLand},   // on the way in, within reach of the lesson
        {{80, 15, 0}, 8.0f, true, Hint::FollowArrow}, // too far off for the lesson: follow the arrow
        {{80, 15, 0}, 8.0f, false, Hint::None},
        {{30, 15, 0}, 8.0f, false, Hint::None},   // delivered once (or the tutorial is off)
        {{2, 12, 2}, 6.0f, false, Hint::TooFast}, // over the ring at flying speed, in any game
        {{2, 12, 2}, 6.0f, true, Hint::TooFast},
        {{2, 8, 2}, 1.5f, true, Hint::HowToLand}, // slow enough: the lesson again
        {{2, 40, 2}, 6.0f, false, Hint::None},    // high over it
    };
    for (const Case& c : cases)
        EXPECT_EQ(hints.hintFor(c.bird, c.speed, spot, c.teaching), c.expected)
            << c.bird.x << ", " << c.bird.y << ", " << c.bird.z << " at " << c.speed;
}

// While no message is carried: fly to the marker; near the nearest message, where it is in height
// against what the bird can reach; a hint on the screen holds a little past its bound (no flicker
// for a bird on the bound), and nothing of it once the first delivery is made.
TEST(FirstDeliveryHints, say_where_the_nearest_message_is_and_hold_at_their_bounds) {
    using Hint = game::landingHintScript::Hint;
    const game::landingHintScript hints;
    const Vector3 message{0, 10, 0};
    struct Case {
        Vector3 bird;
        Hint shown;
        Hint expected;
    } cases[] = {
        {{40, 18, 0}, Hint::None, Hint::FindMessage},             // far off: the marker
        {{17, 18, 0}, Hint::FindMessage, Hint::MessageBelow},     // near, well above it
        {{0, 11.2f, 10}, Hint::FindMessage, Hint::MessageLevel},  // within reach in height
        {{3, 7, 3}, Hint::None, Hint::MessageAbove},              // under it
        {{18.3f, 14, 0}, Hint::MessageBelow, Hint::MessageBelow}, // just past the near bound, shown: holds
        {{18.3f, 14, 0}, Hint::FindMessage, Hint::FindMessage},   // the same place, not shown yet
        {{0, 11.8f, 5}, Hint::MessageLevel, Hint::MessageLevel},  // past reach but within the hold
        {{0, 11.8f, 5}, Hint::MessageBelow, Hint::MessageBelow},
        {{0, 11.2f, 5}, Hint::MessageBelow, Hint::MessageBelow}, // back within reach by less than the hold
        {{0, 10.8f, 5}, Hint::MessageBelow, Hint::MessageLevel},
        {{0, 8.2f, 5}, Hint::MessageLevel, Hint::MessageLevel},
        {{0, 7.9f, 5}, Hint::MessageLevel, Hint::MessageAbove},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hints.messageHintFor(c.bird, message, true, c.shown), c.expected)
            << c.bird.x << ", " << c.bird.y << ", " << c.bird.z;
        EXPECT_EQ(hints.messageHintFor(c.bird, message, false, c.shown), Hint::None);
    }
}

// Near it but behind the bird (the take-off climb carries past a message by the start roof; a
// hover drifts on past the ring): the hint says to turn round rather than to sink.
TEST(FirstDeliveryHints, say_when_the_message_or_the_ring_is_behind_the_bird) {
    using Hint = game::landingHintScript::Hint;
    const game::landingHintScript hints;
    const Vector3 target{0, 10, 0}, east{1, 0, 0}, climbingEast{0.8f, 0.6f, 0};
    struct Case {
        Vector3 bird, heading;
        Hint message, ring;
    } cases[] = {
        {{8, 14, 0}, east, Hint::MessageBehind, Hint::RingBehind},         // flown past it
        {{8, 14, 0}, climbingEast, Hint::MessageBehind, Hint::RingBehind}, // nose up in a climb or hover
        {{-8, 14, 0}, east, Hint::MessageBelow, Hint::HowToLand},          // coming up to it
        {{0, 14, 8}, east, Hint::MessageBelow, Hint::HowToLand},           // beside it
        {{3, 14, 0}, east, Hint::MessageBelow, Hint::HowToLand},           // just past, nearly over it
        {{14, 14, 0}, east, Hint::MessageBehind, Hint::HowToLand},         // past the ring's flat reach
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hints.messageHintFor(c.bird, target, true, Hint::None, &c.heading), c.message)
            << c.bird.x << ", " << c.bird.z;
        EXPECT_EQ(hints.hintFor(c.bird, 1.0f, target, true, &c.heading), c.ring)
            << c.bird.x << ", " << c.bird.z;
    }
}

// Edge pointers bunched at one place (messages lying the same way) step apart along the edge line
// until no two boxes overlap, round a corner too, and stay on that line.
TEST(MessageMarkers, edge_pointers_spread_along_the_edge_until_none_overlap) {
    using engine::Vector2;
    const game::messageMarkersScript markers;
    const float left = 60, top = 170, right = 1860, bottom = 1020, box = 104;
    const std::vector<std::vector<Vector2>> cases = {
        {{1860, 500}, {1860, 500}, {1860, 500}}, // one spot on the right edge
        {{1860, 500}, {1860, 530}, {1860, 470}}, // a column
        {{1850, 170}, {1860, 180}, {1860, 200}}, // round the top right corner
        {{60, 175}, {65, 170}},                  // two at the top left, where the line closes
        {{60, 900}, {1860, 900}},                // already apart: left as they are
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        std::vector<Vector2> at = cases[c];
        markers.spreadAlongEdge(at, box, left, top, right, bottom);
        for (size_t a = 0; a < at.size(); ++a) {
            const bool onLine = std::abs(at[a].x - left) < 0.5f || std::abs(at[a].x - right) < 0.5f ||
                                std::abs(at[a].y - top) < 0.5f || std::abs(at[a].y - bottom) < 0.5f;
            EXPECT_TRUE(onLine) << "case " << c << ": " << at[a].x << "," << at[a].y;
            for (size_t b = a + 1; b < at.size(); ++b)
                EXPECT_TRUE(std::abs(at[a].x - at[b].x) >= box || std::abs(at[a].y - at[b].y) >= box)
                    << "case " << c << ": " << at[a].x << "," << at[a].y << " and " << at[b].x << ","
                    << at[b].y;
        }
        // Spread no farther than needed: within a few boxes of where they were.
        for (size_t a = 0; a < at.size(); ++a)
            EXPECT_LT(std::abs(at[a].x - cases[c][a].x) + std::abs(at[a].y - cases[c][a].y), 3 * box)
                << "case " << c;
    }
    std::vector<Vector2> apart = cases.back();
    markers.spreadAlongEdge(apart, box, left, top, right, bottom);
    EXPECT_FLOAT_EQ(apart[0].y, 900);
    EXPECT_FLOAT_EQ(apart[1].y, 900);
}

// Level 1 as a new player starts it: PLAY, the bird on its start roof, twenty messages about the
// town. Each message in view has its marker over it; of those off the screen only the three
// nearest have a pointer at the edge, no two of them overlapping; the marker of the message the
// arrow leads to stands out (larger, gold), the others are quieter.
TEST(MessageMarkers, level_1_starts_with_the_arrows_message_marked_out_and_few_edge_pointers_apart) {
    SandboxFlight level{1280, 720, "1"};
    if (!level.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    ASSERT_TRUE(level.loaded()) << level.error();
    level.world.findObject("Menu")->get<game::menuScript>()->Play();
    level.run(1.0f);
    auto* game = level.world.findObject("Game")->get<game::perchScript>();
    std::vector<game::messageMarkersScript*> all;
    level.world.findAll(all);
    ASSERT_EQ(all.size(), 1u);
    const game::messageMarkersScript& markers = *all.front();
    std::vector<const Object*> batch;
    for (const auto& m : game->messages())
        if (m.get() && !m.get()->isDestroyed()) batch.push_back(m.get());
    ASSERT_GT(batch.size(), 10u);
    ASSERT_EQ(markers.markers().size(), batch.size());
    auto& ui = engine::UiSystem::of(level.world);
    const engine::UiSystem::Rect screen{0, 0, 1280, 720};
    const auto* cam = level.camera()->get<engine::Camera>();
    const Vector3 birdAt = level.bird()->position();
    const float scale = ui.scaleOf(*markers.markerTemplate.get()->parent());
    const engine::Vector2 reference{1280.0f / scale, 720.0f / scale};
    size_t shown = 0;
    std::vector<engine::UiSystem::Rect> pointers;
    std::vector<float> edgeDistances, hiddenEdgeDistances;
    for (size_t i = 0; i < batch.size(); ++i) {
        const Object* marker = markers.markers()[i].get();
        ASSERT_NE(marker, nullptr);
        const auto placed = markers.place(batch[i]->position(), birdAt, reference, 0.0f);
        const float d = Vector3::distance(batch[i]->position(), birdAt);
        if (!marker->activeInHierarchy()) {
            // None is so near the start roof that its marker has faded: only edge pointers past
            // the nearest few are left out.
            EXPECT_TRUE(placed.atEdge) << "a message in view without its marker, " << d << " away";
            hiddenEdgeDistances.push_back(d);
            continue;
        }
        ++shown;
        const auto r = ui.rectOf(*marker);
        EXPECT_GE(r.x, screen.x);
        EXPECT_GE(r.y, screen.y);
        EXPECT_LE(r.x + r.width, screen.width);
        EXPECT_LE(r.y + r.height, screen.height);
        // Clear of the clock and the score: a marker neither hides under them nor covers them.
        for (const char* box : {"TimeBox", "ScoreBox"}) {
            const auto b = ui.rectOf(*level.world.findObject("GameHud")->find(box));
            const bool apart = r.x + r.width <= b.x || b.x + b.width <= r.x || r.y + r.height <= b.y ||
                               b.y + b.height <= r.y;
            EXPECT_TRUE(apart) << box << " and a marker at " << r.x << "," << r.y;
        }
        if (const Object* pointer = marker->find("Pointer"); pointer && pointer->activeInHierarchy()) {
            pointers.push_back(ui.rectOf(*pointer));
            edgeDistances.push_back(d);
        }
    }
    EXPECT_GT(shown, 3u);
    // Level 1's start has more messages off the screen than pointers kept for them.
    EXPECT_FALSE(hiddenEdgeDistances.empty());
    EXPECT_LE(pointers.size(), 3u);
    EXPECT_EQ(pointers.size(), std::min<size_t>(3, pointers.size() + hiddenEdgeDistances.size()));
    for (const float kept : edgeDistances)
        for (const float left : hiddenEdgeDistances)
            EXPECT_LE(kept, left) << "an edge pointer for a farther message";
    for (size_t a = 0; a < pointers.size(); ++a)
        for (size_t b = a + 1; b < pointers.size(); ++b) {
            const auto &p = pointers[a], &q = pointers[b];
            const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y ||
                               q.y + q.height <= p.y;
            EXPECT_TRUE(apart) << "edge pointers at " << p.x << "," << p.y << " and " << q.x << "," << q.y
                               << " overlap";
        }
    // And the arrow leads to the nearest of them.
    const Object* target = game->ArrowTarget.get();
    ASSERT_NE(target, nullptr);
    const Vector3 at = level.bird()->position();
    for (const auto& m : game->messages()) {
        if (const Object* o = m.get(); o && !o->isDestroyed()) {
            EXPECT_LE(Vector3::distance(target->position(), at),
                      Vector3::distance(o->position(), at) + 1e-3f);
        }
    }
    EXPECT_TRUE(game->Arrow.get()->activeInHierarchy());
    // Its distance shows by the arrow when the message is far or off the screen.
    const float d = Vector3::distance(target->position(), at);
    const Object* label = level.world.findObject("GameHud")->find("ArrowDistance");
    ASSERT_NE(label, nullptr);
    const Vector3 v = cam->worldToViewportPoint(target->position(), 1280.0f / 720.0f);
    const bool offScreen = v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1;
    EXPECT_EQ(label->activeInHierarchy(), offScreen || d > 20.0f) << "at " << d;
    if (label->activeInHierarchy()) {
        EXPECT_EQ(label->get<engine::Text>()->text, game::arrowDistanceScript::distanceText(d));
        const auto r = ui.rectOf(*label);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.y + r.height, 720.0f);
    }
    // The arrow's message has the marker that stands out: larger than every other one, and
    // drawn gold where the others are drawn pale and fainter.
    const Object* marked = markers.targetMarker();
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(
        marked,
        markers.markers()[static_cast<size_t>(std::find(batch.begin(), batch.end(), target) - batch.begin())]
            .get());
    const engine::FrameCapture::Image frame = level.draw();
    const testsupport::Picture picture{frame.width, frame.height, frame.pixels};
    auto bodyColour = [&](const Object& marker) {
        const auto r = ui.rectOf(marker);
        return picture.at(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height * 0.8f));
    };
    const auto big = ui.rectOf(*marked);
    // Whole until the bird is nearly at it, where the other markers fade from 20 units in.
    if (d > 7.0f) {
        EXPECT_FLOAT_EQ(marked->get<engine::UiGroup>()->alpha, 1.0f) << "the target's marker at " << d;
    }
    const auto gold = bodyColour(*marked);
    EXPECT_TRUE(gold.r > 200 && gold.g > 140 && gold.g < 230 && gold.b < 110)
        << "the target's marker is gold: " << int(gold.r) << "," << int(gold.g) << "," << int(gold.b);
    int paleOthers = 0, others = 0;
    for (const auto& ref : markers.markers()) {
        const Object* marker = ref.get();
        if (!marker || marker == marked || !marker->activeInHierarchy()) continue;
        ++others;
        const auto r = ui.rectOf(*marker);
        EXPECT_GT(big.width * big.height, 1.6f * r.width * r.height) << "the target's marker is the larger";
        const auto p = bodyColour(*marker);
        // (One under the target's own marker shows the gold of that one.)
        const bool underTarget = r.x < big.x + big.width && big.x < r.x + r.width &&
                                 r.y < big.y + big.height && big.y < r.y + r.height;
        if (!underTarget) {
            EXPECT_FALSE(p.r > 200 && p.g > 140 && p.g < 230 && p.b < 110) << "another marker drawn gold";
        }
        // Pale and grey-white, the sky showing through.
        paleOthers += p.r > 150 && p.g > 150 && p.b > 150 && std::abs(p.r - p.b) < 60;
    }
    EXPECT_GE(paleOthers * 2, others) << "most of the other marker bodies are drawn pale";
    // The distance stands on a dark backing, readable over a pale wall or the sky: most of its
    // box is dark, and its figures are light. (Shown here at any distance.)
    std::vector<game::arrowDistanceScript*> distances;
    level.world.findAll(distances);
    ASSERT_EQ(distances.size(), 1u);
    distances.front()->farDistance = 0.0f;
    level.run(0.1f);
    ASSERT_TRUE(label->activeInHierarchy());
    const engine::FrameCapture::Image shot = level.draw();
    const testsupport::Picture seen{shot.width, shot.height, shot.pixels};
    const auto box = ui.rectOf(*label);
    int dark = 0, light = 0, sampled = 0;
    for (int y = static_cast<int>(box.y) + 4; y < static_cast<int>(box.y + box.height) - 4; ++y)
        for (int x = static_cast<int>(box.x) + 8; x < static_cast<int>(box.x + box.width) - 8; ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) continue;
            const auto p = seen.at(x, y);
            const int lum = (p.r * 3 + p.g * 6 + p.b) / 10;
            ++sampled;
            dark += lum < 90;
            light += lum > 200;
        }
    ASSERT_GT(sampled, 0);
    EXPECT_GT(dark * 2, sampled) << "the box behind the distance is dark";
    EXPECT_GT(light, 20) << "its figures are drawn light";
}

} // namespace
