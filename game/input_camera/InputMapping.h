#pragma once
// Keyboard, mouse and generic devices through the input settings: four named virtual axes and four
// named virtual buttons, each written once a frame into the shared values of its slot. Axes write
// their current value, buttons exactly 1 while held and 0 otherwise. Slots run axes 0 to 3, then
// buttons 0 to 3, so a value listed in two slots ends the frame with the later slot's reading.
#include "engine/core/Component.h"
#include "game/input_camera/Propagate.h"

#include <string>

namespace game {

class InputMapping : public engine::ComponentOf<InputMapping> {
public:
    std::string InputAxis0Name;
    FloatValueList PropagateInputAxis0;
    std::string InputAxis1Name;
    FloatValueList PropagateInputAxis1;
    std::string InputAxis2Name;
    FloatValueList PropagateInputAxis2;
    std::string InputAxis3Name;
    FloatValueList PropagateInputAxis3;
    std::string InputButton0Name;
    FloatValueList PropagateInputButton0;
    std::string InputButton1Name;
    FloatValueList PropagateInputButton1;
    std::string InputButton2Name;
    FloatValueList PropagateInputButton2;
    std::string InputButton3Name;
    FloatValueList PropagateInputButton3;

    void describe(engine::Fields& f) override;
    void onEnable() override;
    void onFrame() override;
};

} // namespace game
