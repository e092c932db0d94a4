#pragma once
// The input tests' fixture: a headless world whose input takes synthetic SDL events through the
// world's event pump, as the platform would deliver them. The settings are the test's own (or,
// without any, the shipped Assets/Data/InputSettings.json).
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"

#include <memory>
#include <string>

namespace testsupport {

class InputTestWorld {
public:
    explicit InputTestWorld(std::shared_ptr<engine::InputSettings> settings = nullptr);
    ~InputTestWorld();
    InputTestWorld(const InputTestWorld&) = delete;
    InputTestWorld& operator=(const InputTestWorld&) = delete;

    // A key event for the key of this SDL name.
    static void key(const std::string& name, bool down, bool repeat = false);
    static void mouseButton(int button, bool down, float x, float y);
    static void mouseMotion(float x, float y, float dx, float dy);
    static void focusLost();

    void frame(float seconds = 1.0f / 60.0f) { world.frame(seconds); }

    engine::World world;
    engine::Input& input;
};

// Settings made of these axes and buttons, for tests that build their own.
std::shared_ptr<engine::InputSettings> settingsWith(std::vector<engine::VirtualAxis> axes,
                                                    std::vector<engine::VirtualButton> buttons = {});

} // namespace testsupport
