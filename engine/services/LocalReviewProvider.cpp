/*
 * Answers each request at once and tries to put up the panel for the first launch only. Every path
 * of launch leads to done: directly when there is no panel to show, or through the panel's close
 * when there is one.
 */
#include "engine/services/LocalReviewProvider.h"

#include "engine/asset/SceneError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/ReviewPanel.h"

namespace engine {

LocalReviewProvider::LocalReviewProvider(std::string panelPrefab) : panelPrefab_(std::move(panelPrefab)) {}

ReviewPanel* LocalReviewProvider::panel() const {
    return panel_.get();
}

void LocalReviewProvider::request(World&, Requested done) {
    done(ReviewInfo{"local"});
}

void LocalReviewProvider::launch(World& world, const ReviewInfo&, Launched done) {
    if (shown_) {
        done();
        return;
    }
    // Set before the steps that can fail, so this provider makes at most one attempt.
    shown_ = true;
    Object* root = nullptr;
    try {
        root = SceneLoader::instantiatePrefab(world, panelPrefab_);
    } catch (const SceneError& e) {
        Log::write("review: the review panel cannot be shown: ", e.what());
    }
    ReviewPanel* p = root ? root->get<ReviewPanel>() : nullptr;
    if (!p) {
        if (root) {
            Log::write("review: ", panelPrefab_, " has no ReviewPanel on its root");
            root->destroy();
        }
        done();
        return;
    }
    // The panel belongs to the screen that asked: a scene load takes it away as a dismissal.
    panel_ = p;
    p->open(std::move(done));
}

void LocalReviewProvider::close(World&) {
    // Dismiss runs the launch's callback, so the flow completes as if the player had closed it.
    if (ReviewPanel* p = panel_.get()) p->Dismiss();
}

} // namespace engine
