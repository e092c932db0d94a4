#pragma once
// Keys and controller buttons for an on-screen button or toggle: while it is shown and usable, a
// press of one of the keys (SDL names: "Return", "Escape") or of one of the input settings'
// virtual buttons clicks it (a toggle flips, with its handlers), so panels work without a pointer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Toggle;
} // namespace engine

namespace game {

class buttonKeyScript : public engine::ComponentOf<buttonKeyScript> {
public:
    // The control the keys click (one of the two is set).
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Toggle> toggle;
    std::vector<std::string> keys;
    std::vector<std::string> inputs;

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
