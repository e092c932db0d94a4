#pragma once
// The input settings asset (Assets/Data/InputSettings.json): the virtual axes and buttons the game
// reads by name. Key, mouse and controller names are turned into SDL codes once when the file is
// loaded; a name that means nothing is reported with the file and the axis or button, and that one
// binding stays unbound while the rest works.
#include "engine/input/VirtualAxis.h"
#include "engine/input/VirtualButton.h"
#include "engine/reflect/Asset.h"

#include <string_view>
#include <vector>

namespace engine {

class InputSettings : public Asset {
public:
    static constexpr const char* kDefaultPath = "Assets/Data/InputSettings.json";

    std::vector<VirtualAxis> axes;
    std::vector<VirtualButton> buttons;

    void describe(Fields& f) override;
    void loaded() override { resolve(); }
    // Turns the names into codes; call again after changing them in code.
    void resolve();
    bool resolved() const { return resolved_; }

    bool hasAxis(std::string_view name) const;
    bool hasButton(std::string_view name) const;

    // SDL key code of a key name ("k", "Left Shift"); 0 for an unknown or empty name.
    static int32_t keyCode(std::string_view name);
    // Controller axis code (SDL's axes, VirtualAxis::kDpadX/Y) or VirtualAxis::kNone.
    static int controllerAxisCode(std::string_view name);
    // Controller button code (SDL's buttons, VirtualButton::kLeftTrigger/kRightTrigger) or -1.
    static int controllerButtonCode(std::string_view name);

private:
    bool resolved_ = false;
};

} // namespace engine
