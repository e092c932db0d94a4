#pragma once
// The in-app review service of a world: `Review::of(world)`. The game requests a review flow; when
// the request completes it may launch the flow with what the request returned. Whether and how
// often the player really sees a prompt is the provider's business: the local one shows a small
// panel at most once per run, a phone build hands the flow to the platform.
//
// Completions arrive on the main thread at the start of a later frame, never during the call that
// asked for them.
#include "engine/core/System.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// What a completed request hands to the launch.
struct ReviewInfo {
    std::string token;
};

class ReviewProvider {
public:
    using Requested = std::function<void(std::optional<ReviewInfo>)>;
    using Launched = std::function<void()>;
    virtual ~ReviewProvider() = default;
    // Completes with the information for a launch, or nothing when no flow can be had.
    virtual void request(World& world, Requested done) = 0;
    // Runs the flow; completes when it is over (its outcome is not told).
    virtual void launch(World& world, const ReviewInfo& info, Launched done) = 0;
    // Closes a flow of this provider still on screen, as the player's "not now" would (its launch
    // then completes). A platform whose flow takes the whole screen has nothing to close.
    virtual void close(World&) {}
};

class Review final : public System {
public:
    static constexpr int kOrder = -70;

    Review();
    ~Review() override;

    // The world's review service (made on first use, without a provider).
    static Review& of(World& world);
    // nullptr: none (every request completes with nothing).
    void setProvider(std::unique_ptr<ReviewProvider> provider);
    ReviewProvider* provider() const { return provider_.get(); }

    void requestReview(ReviewProvider::Requested done);
    void launchReview(const ReviewInfo& info, ReviewProvider::Launched done);
    // Closes a review flow still on screen (a game is starting under it); nothing when none is.
    void closeReview();

    // Hands a provider's completion to the main thread's next frame.
    void post(std::function<void()> completion);

    int order() const override { return kOrder; }
    void frameBegin(World& world) override;

private:
    World* world_ = nullptr;
    std::unique_ptr<ReviewProvider> provider_;
    std::vector<std::function<void()>> pending_;
};

} // namespace engine
