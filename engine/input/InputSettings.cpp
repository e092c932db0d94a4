/*
 * Translates the names written in the input settings into the numeric codes that input polling
 * compares against. resolve walks every axis and button, passes each name through a lookup and
 * stores the codes in the bindings beside the names. A lookup answers an unknown name with an
 * unbound value instead of failing, and resolve logs it with its source and owner.
 */
#include "engine/input/InputSettings.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

#include <SDL.h>

#include <string>

namespace engine {

namespace {

std::string where(const InputSettings& s) {
    return s.path().empty() ? std::string("input settings") : s.path();
}

// Returns 0 both for an empty name, which simply means no key and stays quiet, and for an unknown
// one, which is logged.
int32_t bindKey(const InputSettings& s, const char* kind, const std::string& owner, const std::string& name) {
    if (name.empty()) return 0;
    const int32_t code = InputSettings::keyCode(name);
    if (code == 0) Log::write(where(s), ": ", kind, " '", owner, "': unknown key '", name, "'");
    return code;
}

int mouseAxisCode(std::string_view name) {
    if (name == "x") return VirtualAxis::kMouseX;
    if (name == "y") return VirtualAxis::kMouseY;
    if (name == "wheel") return VirtualAxis::kMouseWheel;
    return VirtualAxis::kNone;
}

// Returns -1 for an unknown name, since resolve treats codes below 0 as invalid.
int mouseButtonCode(std::string_view name) {
    if (name == "left") return SDL_BUTTON_LEFT;
    if (name == "middle") return SDL_BUTTON_MIDDLE;
    if (name == "right") return SDL_BUTTON_RIGHT;
    return -1;
}

} // namespace

void InputSettings::describe(Fields& f) {
    f.field("axes", axes);
    f.field("buttons", buttons);
}

int32_t InputSettings::keyCode(std::string_view name) {
    if (name.empty()) return 0;
    // A string_view need not end in a zero byte, which SDL's C function requires, so the name is
    // copied first.
    const std::string text(name);
    const SDL_Keycode code = SDL_GetKeyFromName(text.c_str());
    return code == SDLK_UNKNOWN ? 0 : code;
}

int InputSettings::controllerAxisCode(std::string_view name) {
    if (name.empty()) return VirtualAxis::kNone;
    // SDL has the d-pad as four buttons, not as axes, so these two names are handled before asking
    // it.
    if (name == "dpadx") return VirtualAxis::kDpadX;
    if (name == "dpady") return VirtualAxis::kDpadY;
    const std::string text(name);
    const SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(text.c_str());
    return a == SDL_CONTROLLER_AXIS_INVALID ? VirtualAxis::kNone : static_cast<int>(a);
}

int InputSettings::controllerButtonCode(std::string_view name) {
    // SDL knows the triggers only as axes, so their button names are matched here first.
    if (name == "lefttrigger") return VirtualButton::kLeftTrigger;
    if (name == "righttrigger") return VirtualButton::kRightTrigger;
    if (name.empty()) return -1;
    const std::string text(name);
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(text.c_str());
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

void InputSettings::resolve() {
    // Set even when some names turn out unknown, so Input::setSettings does not resolve again and
    // repeat the log lines.
    resolved_ = true;
    for (VirtualAxis& a : axes) {
        a.bindings.positive = bindKey(*this, "axis", a.name, a.positiveKey);
        a.bindings.negative = bindKey(*this, "axis", a.name, a.negativeKey);
        a.bindings.altPositive = bindKey(*this, "axis", a.name, a.altPositiveKey);
        a.bindings.altNegative = bindKey(*this, "axis", a.name, a.altNegativeKey);
        a.bindings.mouse = mouseAxisCode(a.mouseAxis);
        // An empty name means no mouse axis is wanted; only a name that was given but not
        // recognised is worth a message. The controller axis below follows the same rule.
        if (!a.mouseAxis.empty() && a.bindings.mouse == VirtualAxis::kNone)
            Log::write(where(*this), ": axis '", a.name, "': unknown mouse axis '", a.mouseAxis,
                       "' (x, y or wheel)");
        a.bindings.controller = controllerAxisCode(a.controllerAxis);
        if (!a.controllerAxis.empty() && a.bindings.controller == VirtualAxis::kNone)
            Log::write(where(*this), ": axis '", a.name, "': unknown controller axis '", a.controllerAxis,
                       "'");
    }
    for (VirtualButton& b : buttons) {
        // The lists below are appended to, so without this a second resolve would bind every code
        // twice. The axis bindings need no reset because each one is overwritten.
        b.bindings = {};
        for (const std::string& k : b.keys)
            if (int32_t code = bindKey(*this, "button", b.name, k)) b.bindings.keys.push_back(code);
        for (const std::string& c : b.controllerButtons) {
            const int code = controllerButtonCode(c);
            if (code < 0)
                Log::write(where(*this), ": button '", b.name, "': unknown controller button '", c, "'");
            else
                b.bindings.controllerButtons.push_back(code);
        }
        for (const std::string& m : b.mouseButtons) {
            const int code = mouseButtonCode(m);
            if (code < 0)
                Log::write(where(*this), ": button '", b.name, "': unknown mouse button '", m,
                           "' (left, middle or right)");
            else
                b.bindings.mouseButtons.push_back(code);
        }
    }
}

// Compares names exactly, including case, and needs no resolve beforehand. hasButton works the
// same way.
bool InputSettings::hasAxis(std::string_view name) const {
    for (const VirtualAxis& a : axes)
        if (a.name == name) return true;
    return false;
}

bool InputSettings::hasButton(std::string_view name) const {
    for (const VirtualButton& b : buttons)
        if (b.name == name) return true;
    return false;
}

} // namespace engine
