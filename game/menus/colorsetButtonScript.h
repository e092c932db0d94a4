#pragma once
// One button of the colour scene's list: it stands for one colour set, shows the set's body and
// belly colours on two swatches, and a press puts the set on the bird.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/data/BirdColor.h"

#include <memory>

namespace engine {
class Image;
}

namespace game {

class colorsetScript;

class colorsetButtonScript : public engine::ComponentOf<colorsetButtonScript> {
public:
    // Swatches of the set's body and belly colours.
    engine::Ref<engine::Image> body;
    engine::Ref<engine::Image> belly;
    // The set this button stands for: an item of the store's list, changed in place, not owned.
    std::shared_ptr<Assets::Data::BirdColor> bc;
    // The controller that made this button.
    engine::Ref<colorsetScript> css;
    // Shown while the bird wears this button's set (may be left out).
    engine::Ref<engine::Object> worn;

    // Binds the button to set `b` and colours its swatches.
    void SetColors(std::shared_ptr<Assets::Data::BirdColor> b);
    // The button's handler: the controller puts this button's set on the bird.
    void Click();
    void showWorn(bool on);

    void describe(engine::Fields& f) override;
};

} // namespace game
