#pragma once
// The local review flow's panel, on the root of its prefab: its buttons call Dismiss (or Rate,
// which the local flow takes as a dismissal too); the dismiss key closes it as well.
#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace engine {

class ReviewPanel : public ComponentOf<ReviewPanel> {
public:
    // A key by SDL name and a virtual button of the input settings that dismiss the panel.
    std::string dismissKey = "Escape";
    std::string dismissInput;

    // Called once when the panel goes.
    void open(std::function<void()> closed);
    void Dismiss();
    void Rate();
    // Whether the player chose to rate.
    bool rated() const { return rated_; }

    void describe(Fields& f) override;
    void onFrame() override;
    void onDestroy() override;

private:
    void close();
    std::function<void()> closed_;
    bool rated_ = false;
    bool done_ = false;
};

} // namespace engine
