#pragma once
// The world's input: keyboard, mouse and game controllers, taken from the platform's events once a
// frame in the first phase (after the event pump, before the UI), and the virtual axes and buttons
// of the input settings made from them. Readers ask by name at any point of the frame and get the
// same answer all frame long.
//
// Keys are named as SDL names them ("k", "Space", "Left Shift", "Up"); the names match the key's
// meaning on the player's keyboard layout. A key pressed and released within one frame still
// counts as held for that frame, so short taps are not lost.
//
// Controllers go through SDL's game controller API: hot-plugged ones are opened and closed as they
// come and go, and SDL applies the mappings of SDL_GAMECONTROLLERCONFIG when its controller
// subsystem starts (startControllers). Every connected controller feeds the same axes and buttons;
// on each axis the one pushed furthest wins.
#include "engine/core/System.h"
#include "engine/core/Vector2.h"
#include "engine/input/PendingEvents.h"
#include "engine/platform/PlatformEventListener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct _SDL_GameController;
union SDL_Event;

namespace engine {

class InputSettings;

class Input : public System, public PlatformEventListener {
public:
    // After the platform event pump, before the UI.
    static constexpr int kOrder = -90;
    // A trigger counts as a held button past this part of its travel.
    static constexpr float kTriggerPressed = 0.5f;

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The world's input, listening to the world's platform events (both made on first use).
    static Input& of(World& world);
    // Starts SDL's game controller subsystem (which reads SDL_GAMECONTROLLERCONFIG then); false,
    // with one log line, when the platform has none. Controllers connected later are picked up.
    static bool startControllers();

    int order() const override { return kOrder; }
    void frameBegin(World& world) override;
    // Events wait until the next frameBegin, so edges belong to whole frames.
    void onPlatformEvent(const SDL_Event& event) override;

    // Without settings of its own, the input loads InputSettings::kDefaultPath at its first frame.
    void setSettings(std::shared_ptr<InputSettings> settings);
    const std::shared_ptr<InputSettings>& settings() const { return settings_; }

    // Virtual axes: the smoothed value in [-1, 1] (mouse axes are not limited), and the value
    // without smoothing or sensitivity (keys -1, 0 or 1; controllers after the dead zone). 0 for
    // a name the settings do not have (logged once per name).
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    // Virtual buttons: held, pressed this frame, released this frame.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;

    // Keys by SDL name: held, went down this frame (key repeat does not count), went up this frame.
    bool getKey(std::string_view keyName) const;
    bool getKeyDown(std::string_view keyName) const;
    bool getKeyUp(std::string_view keyName) const;
    // Whether any key went down this frame.
    bool anyKeyDown() const { return !keysDown_.empty(); }

    // The mouse, in drawable pixels from the top left. Touches do not move it.
    Vector2 mousePosition() const { return mousePosition_; }
    Vector2 mouseDelta() const { return mouseDelta_; }
    // Wheel notches this frame, positive away from the player.
    float mouseWheel() const { return mouseWheel_; }
    // Buttons in SDL's numbering: 1 left, 2 middle, 3 right.
    bool getMouseButton(int button) const;
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;

    // Whether the keyboard or a controller is being played this frame: a key held or pressed, a
    // controller button held, or a stick or trigger pushed past kInUse of its travel.
    static constexpr float kInUse = 0.3f;
    bool keysOrControllerInUse() const { return keysOrControllerInUse_; }

    // What the player last played with, for hints in its words: a finger or the mouse (also before
    // anything was used), a key, a controller's button or stick.
    enum class Device { Pointer, Keyboard, Controller };
    Device lastDevice() const { return lastDevice_; }

    int controllerCount() const { return static_cast<int>(pads_.size()); }
    // A controller axis code (VirtualAxis), furthest over the connected controllers: sticks -1..1,
    // triggers 0..1, d-pad -1, 0 or 1.
    float controllerAxis(int code) const;
    // A controller button code (VirtualButton): held on any connected controller.
    bool controllerButton(int code) const;

private:
    struct AxisState {
        float value = 0; // the key part, smoothed
        float result = 0;
        float raw = 0;
    };
    struct ButtonState {
        bool held = false;
        bool wasHeld = false;
    };
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int32_t instance = -1;
    };

    void hook(World& world);
    void apply(const SDL_Event& e);
    void keyChanged(int32_t key, bool down);
    void mouseButtonChanged(int button, bool down);
    void releaseAll();
    void openController(int deviceIndex);
    void closeController(int32_t instance);
    void syncControllers();
    void updateVirtual(float dt);
    bool anyControllerInUse() const;
    bool keyActive(int32_t key) const;
    const AxisState* furthest(std::string_view name) const;
    // All buttons of this name together.
    ButtonState button(std::string_view name) const;
    void warnMissing(std::string_view kind, std::string_view name) const;

    std::shared_ptr<InputSettings> settings_;
    bool triedDefault_ = false;
    bool hooked_ = false;
    bool scanned_ = false;
    PendingEvents events_;

    std::vector<AxisState> axes_;
    std::vector<ButtonState> buttons_;
    std::vector<int32_t> keysHeld_;
    std::vector<int32_t> keysDown_;
    std::vector<int32_t> keysUp_;
    uint32_t mouseHeld_ = 0; // bit n: SDL button n
    uint32_t mouseDown_ = 0;
    uint32_t mouseUp_ = 0;
    Vector2 mousePosition_;
    Vector2 mouseDelta_;
    float mouseWheel_ = 0;
    bool keysOrControllerInUse_ = false;
    Device lastDevice_ = Device::Pointer;
    std::vector<Pad> pads_;
    mutable std::set<std::string, std::less<>> warned_;
};

} // namespace engine
