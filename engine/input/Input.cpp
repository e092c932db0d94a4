/*
 * Turns queued SDL events into one steady picture of the keyboard, mouse and controllers per
 * frame, and derives named axes and buttons from it. Events are only stored on arrival; frameBegin
 * clears the last frame's edges and motion, drains the queue through apply, and then updateVirtual
 * combines the device state with the settings' bindings. Held keys and buttons persist between
 * frames, while the down and up sets last for one. The getters just read these results, so they
 * depend on frameBegin having run. Axis and button states are matched to the settings' entries by
 * index, which is why setSettings rebuilds them.
 */
#include "engine/input/Input.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSettings.h"
#include "engine/input/InputTypes.h"
#include "engine/input/WindowPixels.h"
#include "engine/platform/PlatformEvents.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool contains(const std::vector<int32_t>& keys, int32_t key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Moves by at most rate * dt and lands exactly on the target instead of overshooting. With rate 3
// and dt 0.1 the step is 0.3: 0 goes to 0.3, and 0.9 goes straight to 1. A rate of 0 or less means
// no smoothing.
float moveTowards(float value, float target, float rate, float dt) {
    if (rate <= 0.0f) return target;
    const float step = rate * dt;
    if (std::fabs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

// Values nearer 0 than the dead zone are 0; the rest is stretched so that full travel is still 1.
float outsideDeadZone(float v, float deadZone) {
    const float m = std::fabs(v);
    if (m <= deadZone || deadZone >= 1.0f) return 0.0f;
    // With a dead zone of 0.19, an input of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, so the value
    // grows from 0 at the edge of the zone without a jump. A negative dead zone counts as 0.
    const float scaled = std::min(1.0f, (m - std::max(0.0f, deadZone)) / (1.0f - std::max(0.0f, deadZone)));
    return v < 0.0f ? -scaled : scaled;
}

// Compares by size but keeps the sign; on a tie the first argument wins.
float furthestOf(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

// A button outside 0 to 31 gives an empty mask, which makes setting and testing it do nothing and
// avoids an undefined shift.
uint32_t bit(int button) {
    return button >= 0 && button < 32 ? (1u << button) : 0u;
}

} // namespace

Input::Input() = default;

// The systems of a world go together at its end, so the listener is not taken off the event pump
// here: the pump may already be gone, and it is never called again.
Input::~Input() {
    // Once the subsystem has stopped, the stored controller pointers are no longer valid to close.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
    for (const Pad& p : pads_)
        SDL_GameControllerClose(p.controller);
}

Input& Input::of(World& world) {
    Input& input = world.system<Input>();
    input.hook(world);
    return input;
}

void Input::hook(World& world) {
    // Both of() and every frameBegin come through here; the flag keeps the listener from being
    // added twice.
    if (hooked_) return;
    hooked_ = true;
    world.system<PlatformEvents>().addListener(this);
}

bool Input::startControllers() {
    // SDL counts initialisations of a subsystem, so repeated calls must not add to that count.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::write("Input: game controllers unavailable: ", SDL_GetError());
        return false;
    }
    return true;
}

void Input::setSettings(std::shared_ptr<InputSettings> settings) {
    settings_ = std::move(settings);
    // An explicit choice, even null, keeps frameBegin from loading the default later.
    triedDefault_ = true;
    // Settings built in code have not been through loaded(), so their names may still lack codes.
    if (settings_ && !settings_->resolved()) settings_->resolve();
    // One fresh state per entry, in the same order as the settings. Smoothed values restart at 0,
    // and a button held during the switch counts as newly pressed at the next update.
    axes_.assign(settings_ ? settings_->axes.size() : 0, AxisState{});
    buttons_.assign(settings_ ? settings_->buttons.size() : 0, ButtonState{});
}

void Input::onPlatformEvent(const SDL_Event& event) {
    events_.keep(event);
}

void Input::frameBegin(World& world) {
    hook(world);
    if (!settings_ && !triedDefault_) {
        // Set before the attempt, so a missing or unreadable file is not tried again every frame.
        triedDefault_ = true;
        registerInputTypes();
        if (auto loaded = std::dynamic_pointer_cast<InputSettings>(
                AssetDatabase::instance().tryLoad(InputSettings::kDefaultPath)))
            setSettings(loaded);
    }

    // Edges and motion belong to one frame and must be emptied before the queue is drained, since
    // apply adds to them.
    keysDown_.clear();
    keysUp_.clear();
    mouseDown_ = mouseUp_ = 0;
    mouseDelta_ = {};
    mouseWheel_ = 0;
    syncControllers();

    events_.drain([this](const SDL_Event& e) { apply(e); });

    updateVirtual(world.time().unscaledDeltaTime);
    const bool controller = anyControllerInUse();
    // Pressed keys are checked as well as held ones, because a key tapped within the frame has
    // already left the held list.
    keysOrControllerInUse_ = !keysHeld_.empty() || !keysDown_.empty() || controller;
    // This runs after the drain, so a key press overrides a pointer event from the same frame. A
    // controller takes over only while no key is held or newly pressed.
    if (!keysDown_.empty())
        lastDevice_ = Device::Keyboard;
    else if (controller && keysHeld_.empty())
        lastDevice_ = Device::Controller;
}

bool Input::anyControllerInUse() const {
    for (const Pad& p : pads_) {
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
            if (SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(b)))
                return true;
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
            const float v = static_cast<float>(SDL_GameControllerGetAxis(
                                p.controller, static_cast<SDL_GameControllerAxis>(a))) /
                            32767.0f;
            // Raw travel is used here, without the dead zones of the settings, so the answer does
            // not depend on the bindings.
            if (std::fabs(v) > kInUse) return true;
        }
    }
    return false;
}

void Input::apply(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        // A repeat arriving after releaseAll would otherwise look like a new press.
        if (!e.key.repeat) keyChanged(e.key.keysym.sym, true);
        break;
    case SDL_KEYUP:
        keyChanged(e.key.keysym.sym, false);
        break;
    case SDL_MOUSEMOTION:
        // Touches also arrive as mouse events; they belong to the UI, not to the mouse.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mousePosition_ = WindowPixels::fromWindow(e.motion.windowID, static_cast<float>(e.motion.x),
                                                  static_cast<float>(e.motion.y));
        // Added up, because several motion events can arrive in one frame.
        mouseDelta_ += WindowPixels::fromWindow(e.motion.windowID, static_cast<float>(e.motion.xrel),
                                                static_cast<float>(e.motion.yrel));
        break;
    case SDL_FINGERDOWN:
        lastDevice_ = Device::Pointer;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        if (e.type == SDL_MOUSEBUTTONDOWN) lastDevice_ = Device::Pointer;
        mousePosition_ = WindowPixels::fromWindow(e.button.windowID, static_cast<float>(e.button.x),
                                                  static_cast<float>(e.button.y));
        mouseButtonChanged(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
        // SDL reports reversed values when the direction is flipped; the sign undoes that.
        mouseWheel_ += (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f) * e.wheel.preciseY;
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // For an added device SDL passes a device index, but for a removed one an instance id; the
        // two must not be mixed.
        openController(e.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        closeController(e.cdevice.which);
        break;
    case SDL_WINDOWEVENT:
        // Keys and buttons let go while another window has the focus would stay held for ever.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
        break;
    default:
        break;
    }
}

void Input::keyChanged(int32_t key, bool down) {
    if (down) {
        // Only real changes of state make an edge. This also ignores the key-up that follows a
        // release already made by releaseAll.
        if (contains(keysHeld_, key)) return;
        keysHeld_.push_back(key);
        keysDown_.push_back(key);
    } else {
        if (!contains(keysHeld_, key)) return;
        std::erase(keysHeld_, key);
        keysUp_.push_back(key);
    }
}

void Input::mouseButtonChanged(int button, bool down) {
    const uint32_t b = bit(button);
    if (down && !(mouseHeld_ & b)) {
        mouseHeld_ |= b;
        mouseDown_ |= b;
    } else if (!down && (mouseHeld_ & b)) {
        mouseHeld_ &= ~b;
        mouseUp_ |= b;
    }
}

void Input::releaseAll() {
    // Iterates over a copy, because keyChanged erases from keysHeld_. Going through it also
    // records the keys as released this frame.
    for (int32_t k : std::vector<int32_t>(keysHeld_))
        keyChanged(k, false);
    mouseUp_ |= mouseHeld_;
    mouseHeld_ = 0;
}

void Input::syncControllers() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // The subsystem was stopped: its controllers are gone with it.
        pads_.clear();
        // Lets a later restart of the subsystem scan the connected controllers again.
        scanned_ = false;
        return;
    }
    if (scanned_) return;
    scanned_ = true;
    // Controllers connected before the input started; later ones announce themselves.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        openController(i);
}

void Input::openController(int deviceIndex) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(deviceIndex)) return;
    const int32_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // A controller can be found by the scan and also have an added event waiting; the instance id
    // keeps it from being listed twice.
    for (const Pad& p : pads_)
        if (p.instance == instance) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        Log::write("Input: cannot open controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    pads_.push_back({c, instance});
    const char* name = SDL_GameControllerName(c);
    Log::info("Input: controller connected: ", name ? name : "unnamed");
}

void Input::closeController(int32_t instance) {
    for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        if (it->instance != instance) continue;
        SDL_GameControllerClose(it->controller);
        pads_.erase(it);
        Log::info("Input: controller disconnected");
        // The erase invalidates the iterator, so the loop must end here.
        return;
    }
}

// Opposite d-pad directions cancel out, and an unknown code reads as 0.
float Input::controllerAxis(int code) const {
    float best = 0.0f;
    for (const Pad& p : pads_) {
        float v = 0.0f;
        if (code == VirtualAxis::kDpadX) {
            v = static_cast<float>(
                    SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) -
                static_cast<float>(
                    SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT));
        } else if (code == VirtualAxis::kDpadY) {
            v = static_cast<float>(
                    SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) -
                static_cast<float>(SDL_GameControllerGetButton(p.controller, SDL_CONTROLLER_BUTTON_DPAD_UP));
        } else if (code >= 0 && code < SDL_CONTROLLER_AXIS_MAX) {
            const Sint16 raw =
                SDL_GameControllerGetAxis(p.controller, static_cast<SDL_GameControllerAxis>(code));
            // SDL's lowest value, -32768, would come out slightly below -1 without the clamp.
            v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
        }
        best = furthestOf(best, v);
    }
    return best;
}

bool Input::controllerButton(int code) const {
    if (code == VirtualButton::kLeftTrigger)
        return controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
    if (code == VirtualButton::kRightTrigger)
        return controllerAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
    if (code < 0 || code >= SDL_CONTROLLER_BUTTON_MAX) return false;
    for (const Pad& p : pads_)
        if (SDL_GameControllerGetButton(p.controller, static_cast<SDL_GameControllerButton>(code)))
            return true;
    return false;
}

bool Input::keyActive(int32_t key) const {
    // Code 0 means unbound or unknown and is never active. Including keysDown_ makes a tap within
    // one frame count as held.
    return key != 0 && (contains(keysHeld_, key) || contains(keysDown_, key));
}

void Input::updateVirtual(float dt) {
    if (!settings_) return;
    // The second bound skips entries added to the settings after the states were sized.
    for (size_t i = 0; i < settings_->axes.size() && i < axes_.size(); ++i) {
        const VirtualAxis& a = settings_->axes[i];
        AxisState& s = axes_[i];
        const auto& b = a.bindings;

        // The main and alternative keys do not add up, and opposite directions give 0, so the
        // value then falls back by gravity.
        const float target = static_cast<float>(keyActive(b.positive) || keyActive(b.altPositive)) -
                             static_cast<float>(keyActive(b.negative) || keyActive(b.altNegative));
        if (target != 0.0f) {
            // With value 0.8, target -1 and a step of 0.3, snapping gives -0.3 in this frame;
            // without it the value would be 0.5.
            if (a.snap && s.value * target < 0.0f) s.value = 0.0f;
            s.value = moveTowards(s.value, target, a.sensitivity, dt);
        } else {
            s.value = moveTowards(s.value, 0.0f, a.gravity, dt);
        }
        // s.value keeps the key part alone, so mouse and controller input never enters the
        // smoothing of the next frame.
        float value = s.value;
        float raw = target;

        if (b.mouse != VirtualAxis::kNone) {
            const float m = b.mouse == VirtualAxis::kMouseX   ? mouseDelta_.x
                            : b.mouse == VirtualAxis::kMouseY ? mouseDelta_.y
                                                              : mouseWheel_;
            value = furthestOf(value, m * a.sensitivity);
            raw = furthestOf(raw, m);
        }
        if (b.controller != VirtualAxis::kNone) {
            const float c = outsideDeadZone(controllerAxis(b.controller), a.deadZone);
            // A stick at 0.5 after the dead zone, with sensitivity 3, gives 1 here while raw stays
            // 0.5.
            value = furthestOf(value, std::clamp(c * a.sensitivity, -1.0f, 1.0f));
            raw = furthestOf(raw, c);
        }
        // Inverted only in the outputs; flipping s.value would disturb the smoothing.
        s.result = a.invert ? -value : value;
        s.raw = a.invert ? -raw : raw;
    }
    for (size_t i = 0; i < settings_->buttons.size() && i < buttons_.size(); ++i) {
        const VirtualButton& vb = settings_->buttons[i];
        ButtonState& s = buttons_[i];
        bool held = false;
        for (int32_t k : vb.bindings.keys)
            held = held || keyActive(k);
        for (int m : vb.bindings.mouseButtons)
            held = held || ((mouseHeld_ | mouseDown_) & bit(m)) != 0;
        for (int c : vb.bindings.controllerButtons)
            held = held || controllerButton(c);
        // The old state must be saved before it is overwritten, as button edges come from
        // comparing the two. A key tapped within one frame gives a button press in that frame and
        // its release in the next.
        s.wasHeld = s.held;
        s.held = held;
    }
}

const Input::AxisState* Input::furthest(std::string_view name) const {
    const AxisState* best = nullptr;
    if (!settings_) return nullptr;
    for (size_t i = 0; i < settings_->axes.size() && i < axes_.size(); ++i)
        if (settings_->axes[i].name == name &&
            (!best || std::fabs(axes_[i].result) > std::fabs(best->result)))
            best = &axes_[i];
    return best;
}

void Input::warnMissing(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    // The kind is part of the key, so an axis and a button of the same name are reported
    // separately.
    if (!warned_.insert(key).second) return;
    Log::write("Input: no virtual ", kind, " named '", name, "' in ",
               settings_ && !settings_->path().empty() ? settings_->path()
                                                       : std::string("the input settings"));
}

float Input::getAxis(std::string_view name) const {
    if (const AxisState* s = furthest(name)) return s->result;
    warnMissing("axis", name);
    return 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
    if (!settings_) return 0.0f;
    bool found = false;
    float best = 0.0f;
    for (size_t i = 0; i < settings_->axes.size() && i < axes_.size(); ++i) {
        if (settings_->axes[i].name != name) continue;
        found = true;
        // The raw value is picked on its own, so it may come from a different entry than the
        // smoothed one.
        best = furthestOf(best, axes_[i].raw);
    }
    if (!found) warnMissing("axis", name);
    return best;
}

Input::ButtonState Input::button(std::string_view name) const {
    ButtonState all;
    bool found = false;
    if (settings_)
        for (size_t i = 0; i < settings_->buttons.size() && i < buttons_.size(); ++i) {
            if (settings_->buttons[i].name != name) continue;
            found = true;
            // Entries sharing a name act as one button: pressing a second while the first stays
            // held gives no new press, and the release comes when the last is let go.
            all.held = all.held || buttons_[i].held;
            all.wasHeld = all.wasHeld || buttons_[i].wasHeld;
        }
    if (!found) warnMissing("button", name);
    return all;
}

bool Input::getButton(std::string_view name) const {
    return button(name).held;
}

bool Input::getButtonDown(std::string_view name) const {
    const ButtonState b = button(name);
    return b.held && !b.wasHeld;
}

bool Input::getButtonUp(std::string_view name) const {
    const ButtonState b = button(name);
    return b.wasHeld && !b.held;
}

bool Input::getKey(std::string_view keyName) const {
    return keyActive(InputSettings::keyCode(keyName));
}

bool Input::getKeyDown(std::string_view keyName) const {
    const int32_t k = InputSettings::keyCode(keyName);
    // An unknown key name gives code 0 and reads as not pressed.
    return k != 0 && contains(keysDown_, k);
}

bool Input::getKeyUp(std::string_view keyName) const {
    const int32_t k = InputSettings::keyCode(keyName);
    return k != 0 && contains(keysUp_, k);
}

bool Input::getMouseButton(int button) const {
    return ((mouseHeld_ | mouseDown_) & bit(button)) != 0;
}
bool Input::getMouseButtonDown(int button) const {
    return (mouseDown_ & bit(button)) != 0;
}
bool Input::getMouseButtonUp(int button) const {
    return (mouseUp_ & bit(button)) != 0;
}

} // namespace engine
