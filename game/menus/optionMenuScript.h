#pragma once
// The options panel: music volume, sound effects on or off, and the directions of the touch
// stick's two axes. When the panel first shows, its controls are set from the store (which raises
// none of their handlers); a change of a control goes straight into the store, and a new music
// volume is heard at once. Nothing is saved: every launch starts from the defaults.
//
// In a browser the panel also has "Quality: auto / sharp / fast", the page's drawing resolution
// (sharp: the screen's pixel ratio up to 2; fast: half of that; auto: following the frame time
// between the two). The desktop window draws at its own resolution and hides that button.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <string>

namespace engine {
class Object;
class Slider;
class Text;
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
    // The quality button and its label.
    engine::Ref<engine::Object> quality;
    engine::Ref<engine::Text> qualityLabel;

    // The page's drawing quality for this run: "auto", "sharp" or "fast".
    static inline std::string qualityMode = "auto";

    void onStart() override;
    void MValueChanged();
    void ToggleValueChanged();
    // Auto, sharp, fast, auto, ...
    void NextQuality();

    void describe(engine::Fields& f) override;
};

} // namespace game
