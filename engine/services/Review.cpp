/*
 * Passes review calls to a provider and holds each completion until frameBegin, even when the
 * provider answers during the call. Without a provider or a world the completions still come, with
 * nothing for a request, so a caller need not check first.
 */
#include "engine/services/Review.h"

#include "engine/core/World.h"

namespace engine {

Review::Review() = default;
Review::~Review() = default;

Review& Review::of(World& world) {
    Review& r = world.system<Review>();
    r.world_ = &world;
    return r;
}

void Review::setProvider(std::unique_ptr<ReviewProvider> provider) {
    provider_ = std::move(provider);
}

void Review::requestReview(ReviewProvider::Requested done) {
    if (!provider_ || !world_) {
        post([done = std::move(done)] {
            if (done) done(std::nullopt);
        });
        return;
    }
    // The provider's answer, whenever it comes, waits for the start of a frame.
    provider_->request(*world_, [this, done = std::move(done)](std::optional<ReviewInfo> info) {
        post([done, info = std::move(info)] {
            if (done) done(info);
        });
    });
}

void Review::launchReview(const ReviewInfo& info, ReviewProvider::Launched done) {
    if (!provider_ || !world_) {
        post(std::move(done));
        return;
    }
    // This wrapper is never empty, so a provider can call it without a check; post drops an empty
    // done.
    provider_->launch(*world_, info, [this, done = std::move(done)] { post(done); });
}

void Review::closeReview() {
    if (provider_ && world_) provider_->close(*world_);
}

void Review::post(std::function<void()> completion) {
    if (completion) pending_.push_back(std::move(completion));
}

void Review::frameBegin(World& world) {
    world_ = &world;
    // Completions posted while these run wait for the next frame.
    std::vector<std::function<void()>> now;
    // Swapped out first, since a completion that posts would otherwise grow the vector being
    // walked.
    now.swap(pending_);
    for (auto& c : now)
        c();
}

} // namespace engine
