#pragma once
// One virtual axis of the input settings: a value in [-1, 1] made from two pairs of keys, a mouse
// axis and a controller axis. Several axes may share a name; the one pushed furthest wins.
#include <cstdint>
#include <string>

namespace engine {

class Fields;

struct VirtualAxis {
    // Controller axis codes beyond SDL's six analogue axes: the d-pad read as an axis.
    static constexpr int kDpadX = 6;
    static constexpr int kDpadY = 7;
    // No key, mouse axis or controller axis bound.
    static constexpr int kNone = -1;
    // Mouse axes.
    static constexpr int kMouseX = 0;
    static constexpr int kMouseY = 1;
    static constexpr int kMouseWheel = 2;

    std::string name;
    // Keys by their SDL names ("Left", "A", "Space", "Left Shift"); empty: none.
    std::string positiveKey;
    std::string negativeKey;
    std::string altPositiveKey;
    std::string altNegativeKey;
    // "x" or "y": mouse motion in drawable pixels this frame; "wheel": wheel notches this frame.
    std::string mouseAxis;
    // "leftx", "lefty", "rightx", "righty" (-1..1, y grows downwards as SDL reports it),
    // "lefttrigger", "righttrigger" (0..1), "dpadx", "dpady" (-1, 0 or 1, y downwards).
    std::string controllerAxis;
    // Controller values nearer 0 than this (0..1) count as 0; the rest is stretched to reach 1.
    float deadZone = 0.19f;
    // Keys: units per second the value moves towards the pressed direction (0: at once).
    // Mouse and controller: a multiplier of their value.
    float sensitivity = 3.0f;
    // Keys: units per second the value falls back to 0 while no key is held (0: at once).
    float gravity = 3.0f;
    // Keys: pressing the opposite direction jumps the value to 0 before it moves.
    bool snap = true;
    // Negates the axis (keys, mouse and controller alike).
    bool invert = false;

    void describe(Fields& f);

    // The names above as SDL codes, filled in by InputSettings.
    struct Bindings {
        int32_t positive = 0; // SDL key codes; 0: none
        int32_t negative = 0;
        int32_t altPositive = 0;
        int32_t altNegative = 0;
        int mouse = kNone;
        int controller = kNone;
    };
    Bindings bindings;
};

} // namespace engine
