#pragma once
// The local review flow: every request succeeds; the first launch of a run shows a small panel
// (a prefab with a ReviewPanel on its root) that the player dismisses, later launches complete at
// once without showing anything. Leaving the scene that showed the panel dismisses it.
#include "engine/core/Handle.h"
#include "engine/services/Review.h"

#include <string>

namespace engine {

class ReviewPanel;

class LocalReviewProvider final : public ReviewProvider {
public:
    // The panel's prefab (Assets/Prefabs/...).
    explicit LocalReviewProvider(std::string panelPrefab);

    void request(World& world, Requested done) override;
    void launch(World& world, const ReviewInfo& info, Launched done) override;
    // Dismisses the panel when it is on screen.
    void close(World& world) override;

    // Whether the panel has been shown in this run.
    bool shown() const { return shown_; }
    // The panel on screen; nullptr when none.
    ReviewPanel* panel() const;

private:
    std::string panelPrefab_;
    bool shown_ = false;
    Ref<ReviewPanel> panel_;
};

} // namespace engine
