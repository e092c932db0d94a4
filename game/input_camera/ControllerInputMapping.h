#pragma once
// The game controller's seven axes, "Axis 1" to "Axis 7" of the input settings, written once a
// frame into the shared values of their slots as they are: no scaling, sign change, dead zone or
// clamp beyond what the input settings do.
#include "engine/core/Component.h"
#include "game/input_camera/Propagate.h"

#include <array>
#include <string_view>

namespace game {

class ControllerInputMapping : public engine::ComponentOf<ControllerInputMapping> {
public:
    // The virtual axes of the slots, in slot order.
    static constexpr std::array<std::string_view, 7> kAxisNames{"Axis 1", "Axis 2", "Axis 3", "Axis 4",
                                                                "Axis 5", "Axis 6", "Axis 7"};

    FloatValueList PropagateInputAxis1To;
    FloatValueList PropagateInputAxis2To;
    FloatValueList PropagateInputAxis3To;
    FloatValueList PropagateInputAxis4To;
    FloatValueList PropagateInputAxis5To;
    FloatValueList PropagateInputAxis6To;
    FloatValueList PropagateInputAxis7To;

    void describe(engine::Fields& f) override;
    void onEnable() override;
    void onFrame() override;
};

} // namespace game
