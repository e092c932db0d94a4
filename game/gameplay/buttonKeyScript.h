#pragma once
// Keys and controller buttons for an on-screen button: while the button is shown and usable, a
// press of one of the keys (SDL names: "Return", "Escape") or of one of the input settings'
// virtual buttons clicks it, so panels work without a pointer.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Button;
}

namespace game {

class buttonKeyScript : public engine::ComponentOf<buttonKeyScript> {
public:
    engine::Ref<engine::Button> button;
    std::vector<std::string> keys;
    std::vector<std::string> inputs;

    void describe(engine::Fields& f) override;
    void onFrame() override;
};

} // namespace game
