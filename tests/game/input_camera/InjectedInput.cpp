/*
 * Builds input settings in memory and feeds a world's input with SDL events, so tests drive the
 * engine's input with no keyboard or controller attached. Key presses and releases both go through
 * injectKey, which turns a key name into an SDL key event; a virtual pad reports through SDL's
 * joystick layer instead. An injected key shows in the game's values once a frame has run, so
 * tests inject first and run the frame after.
 */
#include "tests/game/input_camera/InjectedInput.h"

#include <SDL.h>

#include <stdexcept>

namespace inputtest {

std::shared_ptr<game::FloatValue> valueOf(float v) {
    auto f = std::make_shared<game::FloatValue>();
    f->Value = v;
    return f;
}

std::shared_ptr<engine::InputSettings> InjectedInput::settingsWith(std::initializer_list<Axis> axes,
                                                                   std::initializer_list<Button> buttons) {
    auto s = std::make_shared<engine::InputSettings>();
    for (const Axis& a : axes) {
        engine::VirtualAxis v;
        v.name = a.name;
        v.positiveKey = a.positiveKey;
        v.negativeKey = a.negativeKey;
        v.sensitivity = 0.0f;
        v.gravity = 0.0f;
        s->axes.push_back(v);
    }
    for (const Button& b : buttons) {
        engine::VirtualButton v;
        v.name = b.name;
        v.keys = {b.key};
        s->buttons.push_back(v);
    }
    return s;
}

void injectKey(engine::Input& input, const std::string& name, bool down) {
    const int32_t code = engine::InputSettings::keyCode(name);
    // Zero is SDL's unknown key, so a misspelt name stops the test here instead of going out as an
    // event for no key.
    if (code == 0) throw std::invalid_argument("no key named " + name);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = code;
    input.onPlatformEvent(e);
}

VirtualPad::VirtualPad() {
    // Set before the subsystem starts, so the hint already holds when the joystick code comes up.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!engine::Input::startControllers()) {
        error_ = "no game controller subsystem";
        return;
    }
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ >= 0) pad_ = SDL_JoystickOpen(index_);
    if (!pad_) {
        error_ = SDL_GetError();
        return;
    }
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

VirtualPad::~VirtualPad() {
    // Undone in reverse: the handle is closed before its device is detached, and the subsystem
    // stops last.
    if (pad_) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::setAxis(int axis, int raw) {
    SDL_JoystickSetVirtualAxis(pad_, axis, static_cast<Sint16>(raw));
}

void VirtualPad::setButton(int button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

// The world is declared before input_, so it exists when the initialiser asks for its input. The
// settings stay shared: a change made later through the member reaches the input.
InjectedInput::InjectedInput(std::shared_ptr<engine::InputSettings> s)
    : settings(std::move(s)), input_(&engine::Input::of(world)) {
    input_->setSettings(settings);
}

void InjectedInput::press(const std::string& name) {
    injectKey(*input_, name, true);
}
void InjectedInput::release(const std::string& name) {
    injectKey(*input_, name, false);
}

std::vector<std::string> InjectedInput::warnings() const {
    std::vector<std::string> out;
    for (const std::string& l : log.lines)
        if (l.rfind("Input:", 0) == 0) out.push_back(l);
    return out;
}

} // namespace inputtest
