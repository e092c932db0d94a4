#pragma once
// One virtual button of the input settings: held while any of its keys, mouse buttons or
// controller buttons is held.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Fields;

struct VirtualButton {
    // Controller button codes beyond SDL's buttons: a trigger pulled past half way.
    static constexpr int kLeftTrigger = 100;
    static constexpr int kRightTrigger = 101;

    std::string name;
    // Keys by their SDL names ("Space", "Left Shift").
    std::vector<std::string> keys;
    // SDL's controller button names ("a", "b", "x", "y", "back", "start", "leftshoulder",
    // "rightshoulder", "leftstick", "rightstick", "dpup", "dpdown", "dpleft", "dpright"), and
    // "lefttrigger" / "righttrigger".
    std::vector<std::string> controllerButtons;
    // "left", "middle", "right".
    std::vector<std::string> mouseButtons;

    void describe(Fields& f);

    // The names above as SDL codes, filled in by InputSettings; unknown names are left out.
    struct Bindings {
        std::vector<int32_t> keys;
        std::vector<int> controllerButtons;
        std::vector<int> mouseButtons; // SDL_BUTTON_LEFT, ...
    };
    Bindings bindings;
};

} // namespace engine
