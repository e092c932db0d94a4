#pragma once
// A headless world whose input reads settings made by the test and key events the test injects,
// as the platform would deliver them.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "game/flight/FloatValue.h"
#include "tests/support/LogRecorder.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

struct _SDL_Joystick;

namespace inputtest {

std::shared_ptr<game::FloatValue> valueOf(float v);

// A key by its SDL name going down or up, handed to the input as the platform would.
void injectKey(engine::Input& input, const std::string& name, bool down);

// One of SDL's virtual game controllers, with its triggers let go (a virtual axis starts in the
// middle of its range, which for a trigger is half pulled), for as long as this lives. Its values
// reach a world without the focus: the game controller subsystem is started with background events.
class VirtualPad {
public:
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Whether the controller could be made; SDL's reason in error().
    bool attached() const { return pad_ != nullptr; }
    std::string error() const { return error_; }
    // An SDL axis or button code, a raw axis value.
    void setAxis(int axis, int raw);
    void setButton(int button, bool down);

private:
    int index_ = -1;
    _SDL_Joystick* pad_ = nullptr;
    std::string error_;
};

class InjectedInput {
public:
    struct Axis {
        std::string name, positiveKey, negativeKey;
    };
    struct Button {
        std::string name, key;
    };
    // Key axes that take the keys' value at once (no smoothing), and one key per button.
    static std::shared_ptr<engine::InputSettings> settingsWith(std::initializer_list<Axis> axes,
                                                               std::initializer_list<Button> buttons);

    explicit InjectedInput(std::shared_ptr<engine::InputSettings> s);

    engine::Input& input() const { return *input_; }
    void press(const std::string& key);
    void release(const std::string& key);
    void frame(float seconds = 1.0f / 60.0f) { world.frame(seconds); }
    // Input's own complaints (unknown names) since the start.
    std::vector<std::string> warnings() const;

    testsupport::LogRecorder log;
    engine::World world;
    std::shared_ptr<engine::InputSettings> settings;

private:
    engine::Input* input_;
};

} // namespace inputtest
