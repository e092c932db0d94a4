// One timed game on real physics: the clock and its text, the score, the pop-ups, the arrow, the
// end of the game and the hand-off to the results screen 3 s later.
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Text.h"
#include "game/flight/BirdController.h"
#include "game/gameplay/arrowScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/gameplay/GameFixture.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using gameplaytest::GameFixture;

class GameClock : public testing::Test {
protected:
    void SetUp() override {
        f.noAdverts();
        f.houses(6);
        f.start();
    }
    GameFixture f;
};

TEST_F(GameClock, stands_at_01_30_until_the_first_press_of_the_game) {
    f.game.RestartScene();
    EXPECT_EQ(f.simTime->text, "01:30");
    f.run(3.0f);
    EXPECT_EQ(f.simTime->text, "01:30");
    EXPECT_FLOAT_EQ(f.game.timeLeft(), 90.0f);
    f.game.GetStarted();
    f.run(1.5f);
    EXPECT_NEAR(f.game.timeLeft(), 88.5f, 0.03f);
    EXPECT_EQ(f.simTime->text, "01:29");
    EXPECT_EQ(f.scoreText->text, "SCORE: 0");
}

TEST_F(GameClock, counts_down_whole_seconds_begun_and_reads_00_00_only_when_the_time_is_up) {
    struct Step {
        float frame;
        float left;
        const char* text;
        bool over;
    };
    // Frames of any length: the clock takes the frame's game time. Through the last second it
    // reads 00:01; 00:00 comes with the end of the game, never before it.
    // Binary fractions, so that the sums are exact and the last frame ends at 0 or past it.
    for (const float last : {-0.125f, 0.0f}) {
        SCOPED_TRACE(last);
        f.startGame();
        for (const Step s : {Step{0.0f, 90.0f, "01:30", false}, Step{29.0f, 61.0f, "01:01", false},
                             Step{0.5f, 60.5f, "01:01", false}, Step{0.5f, 60.0f, "01:00", false},
                             Step{1.5f, 58.5f, "00:59", false}, Step{58.125f, 0.375f, "00:01", false},
                             Step{0.375f - last, last, "00:00", true}}) {
            SCOPED_TRACE(s.text);
            f.frame(s.frame);
            EXPECT_NEAR(f.game.timeLeft(), s.left, 1e-3f);
            EXPECT_EQ(f.simTime->text, s.text);
            EXPECT_EQ(f.shown(f.gameOverText), s.over);
            EXPECT_EQ(f.game.inGame(), !s.over);
        }
        f.run(3.5f);
    }
}

TEST_F(GameClock, a_press_outside_a_game_starts_no_clock) {
    // Before the first game the level shows its menu; a press there starts nothing. A clock let
    // run from there would end a game nobody began: the game-over text, the cheer, and a hand-off
    // to the results 3 s later.
    f.game.GetStarted();
    f.run(4.0f);
    EXPECT_FALSE(f.game.started);
    EXPECT_FALSE(f.shown(f.gameOverText));
    EXPECT_EQ(f.sound->count("PlayCheer"), 0u);
    EXPECT_EQ(f.menu->gamesOver(), 0);
}

TEST_F(GameClock, the_end_freezes_the_bird_clears_the_level_and_hands_over_three_seconds_later) {
    f.startGame();
    // A delivery and some points on the way.
    f.game.possiblePositions = {{30, 10, 0}};
    f.game.PickedUp({30, 11, 50}, 1);
    ASSERT_NE(f.game.landingSpot(), nullptr);
    f.game.Landed(f.game.landingSpot()->position());
    f.game.AddXP(25);
    ASSERT_GT(f.liveChildren("Message"), 0);
    const int xp = f.game.XP;
    EXPECT_EQ(xp, 15 + 25);

    // Flying when the time runs out.
    f.w.body->setKinematic(false);
    f.frame(f.game.timeLeft() - 0.01f);
    EXPECT_TRUE(f.game.started);
    f.frame(0.02f);
    EXPECT_FALSE(f.game.started);
    EXPECT_TRUE(f.w.body->isKinematic());
    EXPECT_TRUE(f.shown(f.gameOverText));
    EXPECT_EQ(f.sound->count("PlayCheer"), 1u);
    EXPECT_EQ(f.liveChildren("Message"), 0);
    EXPECT_TRUE(f.game.object()->children().empty()) << "gone at the end of that frame";

    // A press while the game is being handed on starts no clock.
    f.game.GetStarted();
    f.run(1.0f);
    EXPECT_FALSE(f.game.started);
    f.run(1.9f);
    EXPECT_EQ(f.menu->gamesOver(), 0);
    EXPECT_TRUE(f.shown(f.gameOverText));
    f.run(0.2f);
    ASSERT_EQ(f.menu->gamesOver(), 1);
    EXPECT_EQ(f.menu->lastXP(), xp);
    EXPECT_EQ(f.menu->lastDeliveries(), 1);
    EXPECT_FALSE(f.shown(f.gameOverText));
    EXPECT_TRUE(f.menuPanel->activeSelf());
    // A press while the game is handed on starts nothing: no second end, no second hand-off.
    f.game.GetStarted();
    f.run(5.0f);
    EXPECT_EQ(f.menu->gamesOver(), 1);
    EXPECT_EQ(f.sound->count("PlayCheer"), 1u);
    // The bird stays frozen until the next game puts it back where it started.
    EXPECT_TRUE(f.w.body->isKinematic());
}

TEST_F(GameClock, a_restart_puts_everything_back_for_a_new_game) {
    // Where bird and camera were when the level started (the bird has perched since).
    const Vector3 birdStart{0, 0.2f, -20};
    const Quaternion birdTurn = Quaternion::identity();
    const Vector3 camStart{0, 3, -24};
    f.startGame();
    f.game.AddXP(30);
    f.game.SetArrowTarget(f.town);
    f.run(0.1f);
    EXPECT_TRUE(f.arrow->activeSelf());
    f.frame(100.0f);
    ASSERT_TRUE(f.runUntilHandOff());
    f.game.bird->setPosition({5, 20, 5});
    f.camera->setPosition({9, 9, 9});

    f.game.RestartScene();
    EXPECT_EQ(f.game.XP, 0);
    EXPECT_EQ(f.game.deliveries, 0);
    EXPECT_FALSE(f.shown(f.gameOverText));
    EXPECT_FALSE(f.arrow->activeSelf());
    EXPECT_EQ(f.game.ArrowTarget.get(), nullptr);
    EXPECT_FALSE(f.w.body->isKinematic());
    EXPECT_EQ(f.w.state(), "Standing");
    testsupport::expectNear(f.game.bird->position(), birdStart);
    EXPECT_GT(Quaternion::dot(f.game.bird->rotation(), birdTurn), 0.9999f);
    testsupport::expectNear(f.camera->position(), camStart);
    EXPECT_EQ(f.simTime->text, "01:30");
    EXPECT_FALSE(f.game.started);
    EXPECT_EQ(f.liveChildren("Message"), 6);
}

TEST_F(GameClock, a_pop_up_shows_the_points_and_an_earlier_hide_may_hide_a_later_one) {
    f.game.AddXP(25);
    EXPECT_EQ(f.popupText->text, "+25");
    EXPECT_TRUE(f.shown(f.popupText));
    EXPECT_EQ(f.game.XP, 25);
    f.run(0.5f);
    f.game.AddXP(15);
    EXPECT_EQ(f.popupText->text, "+15");
    EXPECT_EQ(f.game.XP, 40);
    // The first call's hide comes 0.7 s after it, 0.2 s after the second pop-up.
    f.run(0.18f);
    EXPECT_TRUE(f.shown(f.popupText));
    f.run(0.06f);
    EXPECT_FALSE(f.shown(f.popupText));
}

TEST_F(GameClock, the_arrow_points_its_back_at_the_target_and_keeps_its_turn_when_the_target_goes) {
    Object* target = f.w.world.create("Target");
    target->setPosition({40, 5, 30});
    f.game.SetArrowTarget(target);
    f.run(0.04f);
    ASSERT_TRUE(f.arrow->activeSelf());
    const Vector3 d = (f.arrow->position() + Vector3{-1, 0, 0} - target->position()).normalized();
    testsupport::expectNear(f.arrow->forward(), d, 1e-4f);
    const Quaternion kept = f.arrow->rotation();
    target->destroy();
    f.run(0.1f);
    EXPECT_TRUE(f.arrow->activeSelf());
    EXPECT_GT(Quaternion::dot(f.arrow->rotation(), kept), 0.99999f);
}

TEST_F(GameClock, reset_arrow_points_at_the_landing_spot_or_hides_the_arrow) {
    f.game.possiblePositions = {{30, 10, 0}};
    Object* ring = f.w.world.create("Ring");
    f.game.SetArrowTarget(ring);
    f.run(0.04f);
    f.game.ResetArrow();
    EXPECT_FALSE(f.arrow->activeSelf()) << "no landing spot: hidden";
    EXPECT_EQ(f.game.ArrowTarget.get(), ring) << "and the target stays";
    f.game.PickedUp({30, 11, 50}, 1);
    f.game.SetArrowTarget(ring);
    f.game.ResetArrow();
    EXPECT_EQ(f.game.ArrowTarget.get(), f.game.landingSpot());
}

TEST(ArrowScript, turns_its_forward_axis_at_its_target_and_rests_without_one) {
    testsupport::BirdTestWorld w;
    Object* a = w.world.create("Pointer");
    a->setPosition({1, 2, 3});
    auto* arrow = a->add<game::arrowScript>();
    w.step();
    testsupport::expectNear(a->forward(), Vector3::forward());
    Object* t = w.world.create("Target");
    t->setPosition({1, 2, -7});
    arrow->target = t;
    w.step();
    testsupport::expectNear(a->forward(), {0, 0, -1}, 1e-5f);
    t->destroy();
    w.step(2);
    testsupport::expectNear(a->forward(), {0, 0, -1}, 1e-5f);
}

} // namespace
