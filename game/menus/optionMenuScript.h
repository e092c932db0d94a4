#pragma once
// The options panel: music volume, sound effects on or off, and the directions of the touch
// stick's two axes. When the panel first shows, its controls are set from the store (which raises
// none of their handlers); a change of a control goes straight into the store, and a new music
// volume is heard at once. Nothing is saved: every launch starts from the defaults.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace engine {
class Slider;
class Toggle;
} // namespace engine

namespace game {

class optionMenuScript : public engine::ComponentOf<optionMenuScript> {
public:
    // Vertical and horizontal touch-stick axes: on passes the stick's value on unchanged.
    engine::Ref<engine::Toggle> iv;
    engine::Ref<engine::Toggle> ih;
    // Sound effects.
    engine::Ref<engine::Toggle> e;
    // Music volume, 0 to 1.
    engine::Ref<engine::Slider> m;
    // The scene's music player (StartMusic, called by name).
    engine::Ref<engine::Component> ms;

    void onStart() override;
    void MValueChanged();
    void ToggleValueChanged();

    void describe(engine::Fields& f) override;
};

} // namespace game
