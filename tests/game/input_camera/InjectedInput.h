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

namespace inputtest {

std::shared_ptr<game::FloatValue> valueOf(float v);

// A key by its SDL name going down or up, handed to the input as the platform would.
void injectKey(engine::Input& input, const std::string& name, bool down);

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
