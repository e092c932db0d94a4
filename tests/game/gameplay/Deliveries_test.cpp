// The delivery loop on real physics: batches of messages and their stars, the pickup by the bird's
// touch, the landing spot by the stars' distance ranges, and the delivery within 3.3 units.
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/gameplay/messageScript.h"
#include "game/gameplay/perchScript.h"
#include "tests/game/gameplay/GameFixture.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

using engine::Object;
using engine::Vector3;
using gameplaytest::GameFixture;

// The offset the fixture places messages and landing spots with.
const Vector3 kOffset{0, 1, 0};

TEST(Batch, twenty_messages_on_twenty_spots_with_seven_seven_and_six_stars_in_turn) {
    GameFixture f;
    f.houses(24);
    f.start();
    f.game.RestartScene();
    ASSERT_EQ(f.liveChildren("Message"), 20);
    const std::vector<int> stars = f.batchStars();
    ASSERT_EQ(stars.size(), 20u);
    for (size_t i = 0; i < stars.size(); ++i)
        EXPECT_EQ(stars[i], static_cast<int>(i % 3) + 1) << i;
    std::map<int, int> count;
    for (int s : stars)
        ++count[s];
    EXPECT_EQ(count[1], 7);
    EXPECT_EQ(count[2], 7);
    EXPECT_EQ(count[3], 6);
    // Each message sits on a scanned spot, lifted by the offset, shows the mark of its rating only
    // and belongs to the game controller's object.
    std::set<std::pair<int, int>> spots;
    for (const auto& m : f.game.messages()) {
        const Object& o = *m.get();
        const auto& ms = *o.get<game::messageScript>();
        EXPECT_EQ(o.parent(), f.game.object());
        EXPECT_NEAR(o.position().y, GameFixture::kRoof + kOffset.y, 1e-3f);
        EXPECT_TRUE(o.activeInHierarchy());
        EXPECT_EQ(ms.s1->activeSelf(), ms.stars == 1);
        EXPECT_EQ(ms.s2->activeSelf(), ms.stars == 2);
        EXPECT_EQ(ms.s3->activeSelf(), ms.stars == 3);
        EXPECT_EQ(ms.PerschScript.get(), &f.game);
        spots.insert(
            {static_cast<int>(std::lround(o.position().x)), static_cast<int>(std::lround(o.position().z))});
    }
    EXPECT_EQ(spots.size(), 20u);
    // The template itself stays hidden and unrated.
    EXPECT_FALSE(f.messageTemplate->activeInHierarchy());
    EXPECT_EQ(f.messageTemplate->get<game::messageScript>()->stars, 0);
}

TEST(Batch, fewer_spots_than_twenty_give_one_message_each) {
    GameFixture f;
    f.houses(4);
    f.start();
    f.game.RestartScene();
    EXPECT_EQ(f.liveChildren("Message"), 4);
    EXPECT_EQ(f.batchStars(), (std::vector<int>{1, 2, 3, 1}));
}

TEST(Batch, every_batch_draws_a_fresh_uniform_order) {
    GameFixture f;
    f.houses(6);
    f.start();
    engine::Random::global().seed(11);
    std::map<int, int> firstAt;
    const int draws = 1800;
    for (int i = 0; i < draws; ++i) {
        f.game.GenerateRandomMessages(1);
        ++firstAt[static_cast<int>(std::lround(f.game.messages().front()->position().x))];
        f.game.GameOver();
        f.frame(0.0f);
    }
    // Six spots, each first about a sixth of the time (300 expected; the bounds are 6 sigma wide).
    ASSERT_EQ(firstAt.size(), 6u);
    for (auto [x, n] : firstAt) {
        EXPECT_GT(n, 210) << "spot at x " << x;
        EXPECT_LT(n, 390) << "spot at x " << x;
    }
}

// A message placed by the game and something named "Bird" that falls onto it.
class Pickup : public testing::Test {
protected:
    void SetUp() override {
        f.start();
        f.w.setInputs(0, 0, 0, 0);
    }
    // Places messages on these spots (stars 1, 2, 3, ... in a random order of the spots).
    void place(std::vector<Vector3> spots) {
        f.game.possiblePositions = std::move(spots);
        f.game.GenerateRandomMessages(20);
    }
    Object* dropAt(const Vector3& p, const std::string& name = "Bird") {
        Object* b = f.w.sphereBody(name, p, 0.1f, 0.15f);
        return b;
    }
    GameFixture f;
};

TEST_F(Pickup, a_touch_through_trigger_and_solid_body_counts_once) {
    // The message of this test also has a solid body, so the bird's touch is a trigger entry and a
    // collision at once.
    f.messageTemplate->add<engine::SphereCollider>()->setRadius(0.4f);
    place({{0, 10, 0}, {60, 10, 0}});
    const Vector3 m = f.game.messages().front()->position();
    const int stars = f.game.messages().front()->get<game::messageScript>()->stars;
    dropAt(m + Vector3{0, 2.5f, 0});
    f.run(2.0f);
    EXPECT_EQ(f.game.XP, game::perchScript::kPickupPoints);
    EXPECT_EQ(f.sound->count("PlayPickup"), 1u);
    EXPECT_EQ(f.game.carriedStars(), stars);
    EXPECT_EQ(f.liveChildren("Message"), 0) << "the whole batch goes";
    EXPECT_EQ(f.popupText->text, "+5");
}

TEST_F(Pickup, only_an_object_named_exactly_Bird_picks_up) {
    place({{0, 10, 0}});
    const Vector3 m = f.game.messages().front()->position();
    dropAt(m + Vector3{0, 2.5f, 0}, "Birdie");
    f.run(2.0f);
    EXPECT_EQ(f.game.XP, 0);
    EXPECT_EQ(f.liveChildren("Message"), 1);
}

TEST_F(Pickup, two_messages_touched_in_one_step_pay_twice_and_the_first_places_the_landing_spot) {
    const Vector3 a{0, 10, 0}, b{0.4f, 10, 0};
    place({a, b});
    std::map<int, Vector3> byStars;
    for (const auto& m : f.game.messages())
        byStars[m->get<game::messageScript>()->stars] = m->position();
    ASSERT_EQ(byStars.size(), 2u);
    // One landing candidate in the one-star range of both messages, one in their two-star range.
    const Vector3 near1{50, 11, 0}, far2{0, 11, 100};
    f.game.possiblePositions = {a, b, near1, far2};
    dropAt((a + b) * 0.5f + kOffset + Vector3{0, 2.5f, 0});
    f.run(2.0f);
    EXPECT_EQ(f.game.XP, 2 * game::perchScript::kPickupPoints);
    EXPECT_EQ(f.sound->count("PlayPickup"), 2u);
    ASSERT_NE(f.game.landingSpot(), nullptr);
    EXPECT_EQ(f.liveChildren("LandingSpot"), 1);
    // The second pickup decides the stars carried; the first one's range chose the spot.
    const int second = f.game.carriedStars();
    const Vector3 chosen = f.game.landingSpot()->position() - kOffset;
    testsupport::expectNear(chosen, second == 2 ? near1 : far2, 1e-3f);
}

// Landing spots chosen for a message at the origin from spots along x at these distances.
TEST(Destination, each_range_takes_its_ends_and_nothing_between_seventy_five_and_eighty) {
    GameFixture f;
    f.start();
    f.game.message.reset();
    const std::vector<float> distances{24.9f, 25,  50,  75,     75.5f, 77,     79.9f,
                                       80,    100, 120, 120.5f, 1200,  1200.5f};
    std::vector<Vector3> spots;
    for (float d : distances)
        spots.push_back({d, 0, 0});
    struct Case {
        int min, max;
        std::set<float> chosen;
    };
    for (const Case& c :
         {Case{25, 75, {25, 50, 75}}, Case{80, 120, {80, 100, 120}}, Case{120, 1200, {120, 120.5f, 1200}}}) {
        SCOPED_TRACE(c.min);
        f.game.possiblePositions = spots;
        std::set<float> seen;
        for (int i = 0; i < 120; ++i) {
            f.game.GenerateDestination(Vector3::zero(), c.min, c.max);
            const Object* landing = f.game.landingSpot();
            ASSERT_NE(landing, nullptr);
            seen.insert(landing->position().x - kOffset.x);
            f.game.Landed(landing->position());
            f.frame(0.0f);
        }
        EXPECT_EQ(seen, c.chosen);
    }
}

// Spots 75 to 80 units away lie in no star range: while a spot of the range exists, whatever the
// random order, a gap spot is never the destination; with only gap spots it is reached through the
// fallback to the nearest roof alone.
TEST(Destination, stars_choose_the_range_and_a_spot_in_the_gap_is_only_a_fallback_destination) {
    GameFixture f;
    f.start();
    f.game.message.reset();
    struct Case {
        int stars;
        std::vector<Vector3> spots;
        float wantX;
    };
    const std::vector<Vector3> mixed = {{77, 0, 0}, {50, 0, 0},  {78, 0, 0}, {100, 0, 0},
                                        {79, 0, 0}, {500, 0, 0}, {76, 0, 0}};
    const std::vector<Vector3> gapOnly = {{76, 0, 0}, {79.5f, 0, 0}, {2, 0, 0}};
    for (const Case& c :
         {Case{1, mixed, 50}, Case{2, mixed, 100}, Case{3, mixed, 500}, Case{0, mixed, 50},
          Case{4, mixed, 50}, Case{1, gapOnly, 76}, Case{2, gapOnly, 79.5f}, Case{3, gapOnly, 79.5f}}) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, " << c.spots.size() << " spots");
        // Every draw of the random order: four gap spots in seven come first most of the time.
        for (int draw = 0; draw < 40; ++draw) {
            f.game.possiblePositions = c.spots;
            f.game.PickedUp(Vector3::zero(), c.stars);
            ASSERT_NE(f.game.landingSpot(), nullptr);
            ASSERT_FLOAT_EQ(f.game.landingSpot()->position().x - kOffset.x, c.wantX) << "draw " << draw;
            EXPECT_EQ(f.game.ArrowTarget.get(), f.game.landingSpot());
            f.game.Landed(f.game.landingSpot()->position());
            f.frame(0.0f);
        }
    }
}

// A town with no roof in the stars' range still gives the message somewhere to go: the other roof
// nearest to the range, never the bird's own; with no other roof at all, fresh messages instead.
TEST(Destination, without_a_spot_in_range_the_nearest_other_roof_is_the_destination) {
    GameFixture f;
    f.start();
    struct Case {
        int stars;
        float wantX;
    };
    for (const Case& c : {Case{1, 75.5f}, Case{2, 79.9f}, Case{3, 79.9f}}) {
        SCOPED_TRACE(c.stars);
        f.game.possiblePositions = {{0, 0, 0}, {2, 0, 0}, {75.5f, 0, 0}, {77, 0, 0}, {79.9f, 0, 0}};
        f.game.PickedUp(Vector3::zero(), c.stars);
        ASSERT_NE(f.game.landingSpot(), nullptr);
        EXPECT_FLOAT_EQ(f.game.landingSpot()->position().x - kOffset.x, c.wantX);
        f.game.Landed(f.game.landingSpot()->position());
        f.frame(0.0f);
    }
    f.game.possiblePositions = {{0, 0, 0}, {1, 0, 0}};
    f.game.PickedUp(Vector3::zero(), 3);
    f.frame(0.0f);
    EXPECT_EQ(f.game.landingSpot(), nullptr);
    EXPECT_EQ(f.liveChildren("Message"), 2) << "fresh messages on the two roofs there are";
}

TEST(Destination, a_second_pickup_while_a_landing_spot_exists_changes_only_the_stars) {
    GameFixture f;
    f.start();
    f.game.possiblePositions = {{50, 0, 0}, {100, 0, 0}};
    f.game.PickedUp(Vector3::zero(), 1);
    const Object* first = f.game.landingSpot();
    ASSERT_NE(first, nullptr);
    f.game.PickedUp(Vector3::zero(), 2);
    EXPECT_EQ(f.game.landingSpot(), first);
    EXPECT_EQ(f.game.carriedStars(), 2);
    EXPECT_EQ(f.liveChildren("LandingSpot"), 1);
}

// A game with the bird carrying a message of `stars` to a landing spot at (0, 11, 0).
class Delivery : public testing::Test {
protected:
    void carry(int stars) {
        f.houses(3);
        f.start();
        f.game.RestartScene();
        // The batch is dropped when the message is picked up; the spot is the first house.
        f.game.possiblePositions = {{0, 10, 0}};
        const Vector3 from{0, 10, stars == 3 ? 300.0f : stars == 2 ? 100.0f : 50.0f};
        f.game.PickedUp(from, stars);
        ASSERT_NE(f.game.landingSpot(), nullptr);
        landing = f.game.landingSpot()->position();
        f.game.possiblePositions = {{0, 10, 0}, {30, 10, 0}, {60, 10, 0}};
        f.frame(0.02f);
    }
    GameFixture f;
    testsupport::LogRecorder log;
    Vector3 landing;
};

TEST_F(Delivery, exactly_three_point_three_delivers_and_the_next_distance_above_does_not) {
    carry(1);
    const float at = 3.3f, above = std::nextafter(3.3f, 4.0f);
    ASSERT_EQ(Vector3::distance(landing + Vector3{above, 0, 0}, landing), above);
    f.game.Landed(landing + Vector3{above, 0, 0});
    EXPECT_EQ(f.game.deliveries, 0);
    EXPECT_NE(f.game.landingSpot(), nullptr);
    EXPECT_TRUE(log.contains("PS Landed Distance 3.3"));
    ASSERT_EQ(Vector3::distance(landing + Vector3{at, 0, 0}, landing), at);
    f.game.Landed(landing + Vector3{at, 0, 0});
    EXPECT_EQ(f.game.deliveries, 1);
    EXPECT_EQ(f.game.landingSpot(), nullptr);
}

TEST_F(Delivery, a_landing_without_a_landing_spot_only_writes_the_log) {
    f.start();
    f.game.RestartScene();
    const int xp = f.game.XP;
    f.game.Landed({1, 2, 3});
    EXPECT_EQ(f.game.deliveries, 0);
    EXPECT_EQ(f.game.XP, xp);
    EXPECT_TRUE(log.contains("PS Landed (1.00, 2.00, 3.00)"));
    EXPECT_FALSE(log.contains("PS Landed Distance"));
}

struct BonusCase {
    int stars;
    float seconds;
    const char* text;
    float textSeconds;
    int points;
};

class DeliveryBonus : public Delivery, public testing::WithParamInterface<BonusCase> {};

TEST_P(DeliveryBonus, pays_seconds_and_points_by_stars_and_places_a_new_batch) {
    const BonusCase c = GetParam();
    carry(c.stars);
    const float before = f.game.timeLeft();
    f.game.Landed(landing + Vector3{0, -0.9f, 1.0f});
    EXPECT_FLOAT_EQ(f.game.timeLeft(), before + c.seconds);
    EXPECT_EQ(f.timeText->text, c.text);
    EXPECT_TRUE(f.shown(f.timeText));
    EXPECT_EQ(f.popupText->text, "+" + std::to_string(c.points));
    EXPECT_EQ(f.game.XP, c.points);
    EXPECT_EQ(f.game.deliveries, 1);
    EXPECT_EQ(f.sound->count("PlayDelivered"), 1u);
    EXPECT_EQ(f.game.landingSpot(), nullptr);
    EXPECT_EQ(f.game.ArrowTarget.get(), nullptr);
    EXPECT_TRUE(log.contains("PS Landed "));
    EXPECT_TRUE(log.contains("PS Landed Distance "));
    // A new batch, on the spots of the moment.
    EXPECT_EQ(f.game.messages().size(), 3u);
    f.frame(0.0f);
    EXPECT_EQ(f.liveChildren("LandingSpot"), 0);
    EXPECT_EQ(f.liveChildren("Message"), 3);
    // The text goes after its delay (the clock is not running, so game time is only the frames').
    f.run(c.textSeconds - 0.04f);
    EXPECT_TRUE(f.shown(f.timeText));
    f.run(0.08f);
    EXPECT_FALSE(f.shown(f.timeText));
}

// Named by the stars, so the test names stay the same from build to build.
void PrintTo(const BonusCase& c, std::ostream* os) {
    *os << c.stars << (c.stars == 1 ? " star" : " stars");
}

INSTANTIATE_TEST_SUITE_P(ByStars, DeliveryBonus,
                         testing::Values(BonusCase{1, 5, "+5 Seconds", 1.0f, 15},
                                         BonusCase{2, 10, "+10 Seconds", 1.0f, 25},
                                         BonusCase{3, 15, "+15 Seconds", 0.7f, 35}),
                         [](const testing::TestParamInfo<BonusCase>& p) {
                             return std::to_string(p.param.stars) + (p.param.stars == 1 ? "_star" : "_stars");
                         });

} // namespace
