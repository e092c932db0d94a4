// The extra-time offer with the local house adverts: once a game, with less than a second left, at
// most every ten minutes; the reward, the refusal, an advert that cannot be shown or is not
// watched to the end, and the frame that jumps past zero.
#include "engine/core/Object.h"
#include "engine/services/Adverts.h"
#include "engine/services/HouseAdvert.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/gameplay/GameFixture.h"
#include "tests/game/input_camera/InjectedInput.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Assets::Data::DB;
using engine::LocalAdProvider;
using gameplaytest::GameFixture;
using namespace std::chrono_literals;

const std::chrono::local_seconds kNow{std::chrono::seconds{1'800'000'000}};

class ExtraTime : public testing::Test {
protected:
    void SetUp() override {
        game::perchScript::localNow = [this] { return now; };
        f.houses(4);
        f.start();
        f.run(0.2f);
        ASSERT_TRUE(f.game.adloaded) << "the advert loads while the bird settles";
    }
    // A game with half a second left.
    void nearTheEnd() {
        f.startGame();
        f.frame(89.5f);
    }
    float scale() const { return f.w.world.time().timeScale; }
    bool offered() const { return f.rewardPanel->activeSelf(); }
    // Real time passes; game time stands still while the time scale is 0.
    void wait(float seconds) { f.run(seconds); }
    engine::HouseAdvert* card() const { return f.ads ? f.ads->card() : nullptr; }
    void clickClose() {
        auto& ui = engine::UiSystem::of(f.w.world);
        const auto r = ui.rectOf(*card()->closeButton.get());
        const engine::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
        ui.pointerDown(1, c);
        ui.pointerUp(1, c);
    }

    std::chrono::local_seconds now = kNow;
    GameFixture f;
};

TEST_F(ExtraTime, watched_to_the_end_it_pays_twenty_seconds_and_the_game_goes_on) {
    nearTheEnd();
    ASSERT_TRUE(offered());
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_EQ(DB::lastAd, kNow);
    const float left = f.game.timeLeft();
    wait(1.0f);
    EXPECT_FLOAT_EQ(f.game.timeLeft(), left) << "the game stands still while the panel asks";

    f.game.WatchAd();
    EXPECT_FALSE(offered());
    ASSERT_NE(card(), nullptr) << "the house advert is on screen";
    EXPECT_EQ(card()->countdown->text, "5");
    // Nothing was pressed yet: the touch words.
    EXPECT_EQ(card()->skipNote->text, "Advert \u2022 Tap the timer to skip (no reward)")
        << "skipping loses the seconds";
    EXPECT_FALSE(card()->closeButton->activeSelf());
    wait(4.9f);
    EXPECT_EQ(scale(), 0.0f);
    ASSERT_NE(card(), nullptr);
    EXPECT_FALSE(card()->closeButton->activeSelf());
    wait(0.2f);
    ASSERT_TRUE(card()->closeButton->activeSelf());
    clickClose();
    f.frame(0.02f);
    f.frame(0.02f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_NEAR(f.game.timeLeft(), left + 20.0f, 0.05f);
    EXPECT_TRUE(f.game.started);
    // When the extra time runs out the game ends without a second offer.
    f.frame(left + 19.9f);
    EXPECT_TRUE(f.game.started);
    ASSERT_TRUE(f.runUntilHandOff());
    EXPECT_FALSE(offered());
}

TEST_F(ExtraTime, refused_the_game_runs_out_within_its_last_second) {
    nearTheEnd();
    ASSERT_TRUE(offered());
    f.game.DontWatchAd();
    EXPECT_FALSE(offered());
    EXPECT_EQ(scale(), 1.0f);
    f.run(0.6f);
    EXPECT_FALSE(f.game.started);
    EXPECT_TRUE(f.runUntilHandOff(3.5f));
}

struct TroubleCase {
    const char* name;
    LocalAdProvider::Behaviour behaviour;
    bool escape; // the player skips with Escape
};

// Named by the case, so the test names stay the same from build to build.
void PrintTo(const TroubleCase& c, std::ostream* os) {
    *os << c.name;
}

class AdvertTrouble : public ExtraTime, public testing::WithParamInterface<TroubleCase> {};

TEST_P(AdvertTrouble, the_game_goes_on_without_extra_time_and_never_stays_paused) {
    f.ads->setBehaviour(game::perchScript::kRewardPlacement, GetParam().behaviour);
    nearTheEnd();
    ASSERT_TRUE(offered());
    const float left = f.game.timeLeft();
    f.game.WatchAd();
    if (GetParam().escape) {
        f.frame(0.02f);
        inputtest::injectKey(engine::Input::of(f.w.world), "Escape", true);
        f.frame(0.02f);
        inputtest::injectKey(engine::Input::of(f.w.world), "Escape", false);
    }
    // Within the advert's countdown at most, the game runs again, with no more time than it had.
    ASSERT_TRUE(f.w.stepUntil([&] { return scale() == 1.0f; }, 6.0f));
    EXPECT_LE(f.game.timeLeft(), left);
    f.frame(0.02f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(offered());
    EXPECT_TRUE(f.runUntilHandOff(4.5f));
    EXPECT_FALSE(f.game.started);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertTrouble,
    testing::Values(TroubleCase{"fails_to_show", LocalAdProvider::Behaviour::FailShow, false},
                    TroubleCase{"closes_without_reward", LocalAdProvider::Behaviour::NoReward, false},
                    TroubleCase{"skipped_with_escape", LocalAdProvider::Behaviour::Fill, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ExtraTime, an_advert_gone_before_it_is_shown_resumes_the_game_at_once) {
    nearTheEnd();
    ASSERT_TRUE(offered());
    // The provider goes away (the advert expired): nothing is loaded any more.
    engine::Adverts::of(f.w.world).setProvider(nullptr);
    f.ads = nullptr;
    f.game.WatchAd();
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(offered());
}

TEST_F(ExtraTime, the_offer_needs_more_than_ten_minutes_since_the_last_one_and_a_check_uses_the_game_up) {
    struct Case {
        std::chrono::seconds ago;
        bool offer;
    };
    for (const Case c : {Case{10min + 1s, true}, Case{10min, false}, Case{9min, false}, Case{1h, true}}) {
        SCOPED_TRACE(c.ago.count());
        DB::lastAd = now - c.ago;
        nearTheEnd();
        EXPECT_EQ(offered(), c.offer);
        EXPECT_EQ(DB::lastAd, c.offer ? now : now - c.ago);
        if (c.offer) f.game.DontWatchAd();
        // The game's check is used up: even with the ten minutes over now, no offer comes.
        DB::lastAd = now - 1h;
        ASSERT_TRUE(f.runUntilHandOff(5.0f));
        EXPECT_FALSE(offered());
    }
}

TEST_F(ExtraTime, once_a_game_and_again_in_the_next_game_after_ten_minutes) {
    nearTheEnd();
    ASSERT_TRUE(offered());
    f.game.DontWatchAd();
    ASSERT_TRUE(f.runUntilHandOff(5.0f));
    // The next game, a minute later: too soon.
    now += 1min;
    nearTheEnd();
    EXPECT_FALSE(offered());
    ASSERT_TRUE(f.runUntilHandOff(5.0f));
    // And one more, eleven minutes after the offer.
    now += 10min;
    nearTheEnd();
    EXPECT_TRUE(offered());
}

TEST_F(ExtraTime, without_a_loaded_advert_there_is_no_offer) {
    f.game.adloaded = false;
    nearTheEnd();
    EXPECT_FALSE(offered());
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_TRUE(f.runUntilHandOff(5.0f));
}

TEST_F(ExtraTime, a_frame_from_above_one_second_to_below_zero_offers_over_the_ended_game) {
    f.startGame();
    f.frame(88.5f);
    ASSERT_FALSE(offered());
    f.game.AddXP(40);
    f.frame(2.0f);
    // Offer and end in one frame: the panel stands over the finished game.
    EXPECT_TRUE(offered());
    EXPECT_FALSE(f.game.started);
    EXPECT_TRUE(f.shown(f.gameOverText));
    EXPECT_EQ(scale(), 0.0f);
    // The hand-off waits while the game stands still.
    wait(6.0f);
    EXPECT_EQ(f.menu->gamesOver(), 0);
    f.game.RewardedTime();
    EXPECT_EQ(scale(), 1.0f);
    f.run(2.9f);
    EXPECT_EQ(f.menu->gamesOver(), 0);
    ASSERT_TRUE(f.runUntilHandOff(0.3f));
    EXPECT_EQ(f.menu->lastXP(), 40);
    EXPECT_FALSE(f.game.started) << "the twenty seconds change nothing";
}

} // namespace
