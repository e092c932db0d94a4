// The review service with the local flow: a request completes on a later frame, the first launch
// of a run shows a small panel the player dismisses, later launches show nothing.
#include "engine/core/Object.h"
#include "engine/services/LocalReviewProvider.h"
#include "engine/services/Review.h"
#include "engine/services/ReviewPanel.h"
#include "tests/engine/services/ServicesWorld.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using engine::Review;
using engine::ReviewInfo;
using servicestest::ServicesWorld;

// The fixture counts what comes back: `requested` goes up when a request completes, `launched`
// when a launched flow is over. The gap between the two is the time the panel stands.
class ReviewFlow : public testing::Test {
protected:
    void SetUp() override {
        auto p = std::make_unique<engine::LocalReviewProvider>(ServicesWorld::kPanelPrefab);
        provider = p.get();
        Review::of(w.world).setProvider(std::move(p));
    }
    // Requests a review and launches the flow when the request completes, as a level does.
    void requestAndLaunch() {
        Review::of(w.world).requestReview([this](std::optional<ReviewInfo> info) {
            ++requested;
            // Without a provider `info` is empty, so nothing is launched and `launched` stays
            // behind.
            if (info) Review::of(w.world).launchReview(*info, [this] { ++launched; });
        });
    }
    ServicesWorld w;
    engine::LocalReviewProvider* provider = nullptr;
    int requested = 0, launched = 0;
};

TEST_F(ReviewFlow, completes_on_a_later_frame_and_shows_the_panel_until_it_is_dismissed) {
    requestAndLaunch();
    // A caller may therefore finish its own setup after asking, before the callback runs.
    EXPECT_EQ(requested, 0) << "never during the call";
    w.run(0.05f);
    EXPECT_EQ(requested, 1);
    ASSERT_NE(provider->panel(), nullptr);
    EXPECT_TRUE(provider->panel()->object()->activeInHierarchy());
    w.run(3.0f);
    EXPECT_EQ(launched, 0) << "the flow lasts while the panel stands";
    // Found by its name in the panel prefab that ServicesWorld writes; renaming the button there
    // breaks this test.
    w.click(*provider->panel()->object()->find("NotNow"));
    w.run(0.05f);
    EXPECT_EQ(provider->panel(), nullptr);
    EXPECT_EQ(launched, 1);
}

TEST_F(ReviewFlow, shows_at_most_once_a_run) {
    requestAndLaunch();
    w.run(0.05f);
    ASSERT_NE(provider->panel(), nullptr);
    w.key("Escape");
    w.run(0.05f);
    ASSERT_EQ(launched, 1);
    requestAndLaunch();
    w.run(0.1f);
    EXPECT_EQ(requested, 2);
    // The second flow shows nothing but still reports its end, so a level waiting for it goes on.
    EXPECT_EQ(launched, 2);
    EXPECT_EQ(provider->panel(), nullptr) << "no second panel in the same run";
}

TEST_F(ReviewFlow, rate_closes_the_panel_too_and_sends_nothing) {
    requestAndLaunch();
    w.run(0.05f);
    ASSERT_NE(provider->panel(), nullptr);
    w.click(*provider->panel()->object()->find("Rate"));
    w.run(0.05f);
    EXPECT_EQ(launched, 1);
    // Choosing to rate ends the flow just as dismissing does; the log line is what tells the two
    // apart.
    EXPECT_TRUE(w.log.contains("review: the player would rate the game"));
}

TEST_F(ReviewFlow, without_a_provider_a_request_completes_with_nothing) {
    Review::of(w.world).setProvider(nullptr);
    requestAndLaunch();
    w.run(0.05f);
    // The callback still runs, with no info, so the caller learns that there is nothing to launch.
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(launched, 0);
}

} // namespace
