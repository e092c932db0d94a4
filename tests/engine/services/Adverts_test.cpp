// The advertising service with the local house adverts: placements that load after a delay, the
// card with its countdown and close button, the reward only when watched to the end, and each
// kind of trouble a test can ask for. The card is a small prefab of the test's own, drawn by the
// real UI and built by the real scene loader.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/services/AdvertEvents.h"
#include "engine/services/Adverts.h"
#include "engine/services/HouseAdvert.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/services/ServicesWorld.h"
#include "tests/support/HandlerLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::AdEvent;
using engine::AdPlacement;
using engine::Adverts;
using engine::LocalAdProvider;
using servicestest::ServicesWorld;

// Runs the advert service in a headless world where time moves only in the frames a test asks for.
// SetUp hands the service a local provider with short, known times; a test then asks for a
// placement by name, runs long enough for it to load, shows it, and closes the card by mouse or
// key. What the service reports is gathered in heard as "name:event" strings and compared in
// order. A placement must be loaded before show can succeed, so tests first run past the load
// delay.
class Adverts_ : public testing::Test {
protected:
    void SetUp() override {
        LocalAdProvider::Settings s;
        s.loadSeconds = 0.5f;
        s.rewardedSeconds = 5.0f;
        s.interstitialSeconds = 3.0f;
        s.cardPrefab = ServicesWorld::kCardPrefab;
        auto p = std::make_unique<LocalAdProvider>(s);
        // Taken before the move, which leaves p null. The service owns the provider from the next
        // line on, so a test that installs another one must no longer use this pointer or card().
        provider = p.get();
        ads().setProvider(std::move(p));
    }
    Adverts& ads() { return Adverts::of(w.world); }
    // Every event of a placement, in order, as its name.
    void record(const std::string& placement) {
        // Listening goes by name, so it may start before the placement is first asked for. The
        // listener writes into this fixture.
        ads().listen(placement, [this](const AdPlacement& p, AdEvent e) {
            heard.push_back(p.name() + ":" + std::string(engine::adEventName(e)));
        });
    }
    engine::HouseAdvert* card() const { return provider->card(); }

    ServicesWorld w;
    LocalAdProvider* provider = nullptr;
    std::vector<std::string> heard;
};

TEST_F(Adverts_, a_placement_loads_after_its_delay_and_says_so_once) {
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    EXPECT_EQ(&ads().rewarded("Bonus"), &p) << "one placement per name";
    EXPECT_EQ(p.format(), engine::AdFormat::Rewarded);
    // 0.45 s stays short of the 0.5 s load delay and the next 0.1 s passes it; both margins are
    // wider than one 1/60 s frame.
    w.run(0.45f);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_TRUE(heard.empty());
    w.run(0.1f);
    EXPECT_TRUE(p.isLoaded());
    // Four more load delays, in which a repeated Loaded would show up in the list.
    w.run(2.0f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Bonus:Loaded"}));
}

TEST_F(Adverts_, without_a_provider_nothing_ever_loads_or_shows) {
    // Takes the place of the provider from SetUp, so the provider member is not used in this test.
    ads().setProvider(nullptr);
    AdPlacement& p = ads().rewarded("Bonus");
    record("Bonus");
    w.run(60.0f);
    EXPECT_FALSE(p.isLoaded());
    EXPECT_FALSE(ads().show(p));
    EXPECT_TRUE(heard.empty());
}

TEST_F(Adverts_, the_rewarded_card_counts_five_seconds_then_pays_when_closed) {
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.6f);
    ASSERT_TRUE(ads().show(p));
    EXPECT_TRUE(p.isShowing());
    // Showing uses up the load: a placement on screen is not loaded at the same time.
    EXPECT_FALSE(p.isLoaded());
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(card()->object()->activeInHierarchy());
    std::vector<std::string> countdown;
    // The label is read before each second is run, so the five readings fall at about 0, 1, 2, 3
    // and 4 seconds and give 5 down to 1. After the loop the five seconds are used up, and the
    // short run below carries the card past its end.
    for (int i = 0; i < 5; ++i) {
        countdown.push_back(card()->countdown->text);
        EXPECT_FALSE(card()->closeButton->activeSelf()) << "no way out during the countdown";
        w.run(1.0f);
    }
    EXPECT_EQ(countdown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    w.run(0.05f);
    ASSERT_TRUE(card()->closeButton->activeSelf());
    EXPECT_FALSE(card()->countdown->object()->activeSelf());
    EXPECT_EQ(heard, (std::vector<std::string>{"Bonus:Loaded"})) << "no reward before it is closed";
    w.click(*card()->closeButton.get());
    w.run(0.05f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(p.isShowing());
    EXPECT_EQ(heard, (std::vector<std::string>{"Bonus:Loaded", "Bonus:Completed"}));
    // It loads again for the next time.
    w.run(0.6f);
    EXPECT_TRUE(p.isLoaded());
}

TEST_F(Adverts_, escape_before_the_end_closes_the_card_without_a_reward) {
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.6f);
    ASSERT_TRUE(ads().show(p));
    // Two of the five seconds, so Escape arrives in the middle of the countdown and counts as a
    // skip.
    w.run(2.0f);
    w.key("Escape");
    w.run(0.1f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(heard, (std::vector<std::string>{"Bonus:Loaded", "Bonus:Skipped"}));
}

TEST_F(Adverts_, after_the_countdown_the_close_key_closes_it_as_watched) {
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.6f);
    ASSERT_TRUE(ads().show(p));
    w.key("Return");
    w.run(0.1f);
    ASSERT_NE(card(), nullptr) << "the close key does nothing during the countdown";
    // With the 0.1 s before it this passes the full five seconds, so the same key that was ignored
    // now closes the card.
    w.run(5.0f);
    w.key("Return");
    w.run(0.1f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_EQ(heard.back(), "Bonus:Completed");
}

TEST_F(Adverts_, an_interstitial_counts_its_own_seconds) {
    AdPlacement& p = ads().interstitial("Between");
    EXPECT_EQ(p.format(), engine::AdFormat::Interstitial);
    w.run(0.6f);
    ASSERT_TRUE(ads().show(p));
    EXPECT_EQ(card()->countdown->text, "3");
    // 2.9 s and then 3.1 s lie on either side of the interstitial's 3 s. With the rewarded time of
    // 5 s the button would still be hidden at the second check.
    w.run(2.9f);
    EXPECT_FALSE(card()->closeButton->activeSelf());
    w.run(0.2f);
    EXPECT_TRUE(card()->closeButton->activeSelf());
}

// One kind of trouble with the whole list of events it must produce. The name becomes part of the
// test's name, where GoogleTest accepts only letters, digits and underscores.
struct TroubleCase {
    const char* name;
    LocalAdProvider::Behaviour behaviour;
    std::vector<std::string> heard;
};

// Named by the case, so the test names stay the same from build to build.
void PrintTo(const TroubleCase& c, std::ostream* os) {
    *os << c.name;
}

class AdvertTrouble : public Adverts_, public testing::WithParamInterface<TroubleCase> {};

TEST_P(AdvertTrouble, each_kind_reports_itself_pays_no_reward_and_the_placement_loads_again) {
    // Set before the placement is asked for, so that its first load already meets the trouble.
    provider->setBehaviour("Bonus", GetParam().behaviour);
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.6f);
    // The result is not checked because it depends on the case: without fill there is nothing
    // loaded to show.
    ads().show(p);
    // No key or click is sent, so the card has to go by itself, and the time must also cover the
    // 0.5 s reload that gives the second Loaded.
    w.run(6.0f);
    EXPECT_EQ(card(), nullptr);
    EXPECT_FALSE(p.isShowing());
    EXPECT_EQ(heard, GetParam().heard);
}

// The lists are compared whole. For no_fill a single LoadFailed therefore also says that no second
// try fails within the 6.6 s of the test.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvertTrouble,
    testing::Values(TroubleCase{"no_fill", LocalAdProvider::Behaviour::NoFill, {"Bonus:LoadFailed"}},
                    TroubleCase{"fails_to_show",
                                LocalAdProvider::Behaviour::FailShow,
                                {"Bonus:Loaded", "Bonus:ShowFailed", "Bonus:Loaded"}},
                    TroubleCase{"closes_without_reward",
                                LocalAdProvider::Behaviour::NoReward,
                                {"Bonus:Loaded", "Bonus:Skipped", "Bonus:Loaded"}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(Adverts_, a_placement_without_fill_is_tried_again_later) {
    provider->setBehaviour("Bonus", LocalAdProvider::Behaviour::NoFill);
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(1.0f);
    EXPECT_EQ(heard.size(), 1u);
    provider->setBehaviour("Bonus", LocalAdProvider::Behaviour::Fill);
    // This makes kRetrySeconds counted from the start, but the load failed later than the start,
    // so the new try is not yet due. Two more seconds cover the rest of the wait and the 0.5 s
    // load.
    w.run(Adverts::kRetrySeconds - 1.0f);
    EXPECT_FALSE(p.isLoaded());
    w.run(2.0f);
    EXPECT_TRUE(p.isLoaded());
}

TEST_F(Adverts_, one_card_at_a_time_and_placements_load_on_their_own) {
    AdPlacement& a = ads().rewarded("A");
    AdPlacement& b = ads().interstitial("B");
    // Enough for two loads side by side; one after the other they would take 1 s.
    w.run(0.6f);
    ASSERT_TRUE(a.isLoaded() && b.isLoaded());
    ASSERT_TRUE(ads().show(a));
    EXPECT_FALSE(ads().show(b)) << "another advert is on screen";
    // A refused show leaves the placement loaded, so it can be shown later.
    EXPECT_TRUE(b.isLoaded());
}

TEST_F(Adverts_, a_card_that_cannot_be_built_fails_to_show_and_says_why) {
    LocalAdProvider::Settings s;
    s.loadSeconds = 0.1f;
    s.cardPrefab = "Assets/Prefabs/NoSuchCard.json";
    ads().setProvider(std::make_unique<LocalAdProvider>(s));
    record("Bonus");
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.2f);
    // show still returns true here. The failure comes afterwards as ShowFailed, so a caller cannot
    // take the return value as proof that a card appeared.
    ASSERT_TRUE(ads().show(p));
    w.run(0.1f);
    EXPECT_EQ(heard, (std::vector<std::string>{"Bonus:Loaded", "Bonus:ShowFailed"}));
    EXPECT_TRUE(w.log.contains("house advert cannot be shown"));
}

TEST_F(Adverts_, scene_events_call_their_methods_by_name_and_a_late_listener_hears_loaded) {
    AdPlacement& p = ads().rewarded("Bonus");
    w.run(0.6f);
    ASSERT_TRUE(p.isLoaded());
    // Made while the placement is already loaded (a scene loaded later).
    engine::Object* o = w.world.create("Events");
    // Inactive while it is put together, so that the placement name and the handlers are in place
    // when the component is enabled.
    o->setActive(false);
    auto* log = o->add<testsupport::HandlerLog>();
    auto* events = o->add<engine::AdvertEvents>();
    events->placement = "Bonus";
    events->onLoaded = {{log, "Hit"}};
    events->onCompleted = {{log, "Down"}};
    events->onSkipped = {{log, "Up"}};
    o->setActive(true);
    EXPECT_TRUE(log->calls.empty()) << "nothing during the enabling";
    w.run(0.05f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Hit"}));
    ads().show(p);
    // Still in the countdown, so the event is Skipped: "Up" is called and "Down" is not.
    w.key("Escape");
    w.run(0.1f);
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Hit", "Up"}));
    // Disabled, it hears nothing more.
    o->setActive(false);
    // Longer than the 0.5 s reload, whose Loaded would otherwise call "Hit" again.
    w.run(1.0f);
    EXPECT_EQ(log->calls.size(), 2u);
}

} // namespace
