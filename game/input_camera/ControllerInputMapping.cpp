#include "game/input_camera/ControllerInputMapping.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace game {

void ControllerInputMapping::describe(engine::Fields& f) {
    f.field("PropagateInputAxis1To", PropagateInputAxis1To);
    f.field("PropagateInputAxis2To", PropagateInputAxis2To);
    f.field("PropagateInputAxis3To", PropagateInputAxis3To);
    f.field("PropagateInputAxis4To", PropagateInputAxis4To);
    f.field("PropagateInputAxis5To", PropagateInputAxis5To);
    f.field("PropagateInputAxis6To", PropagateInputAxis6To);
    f.field("PropagateInputAxis7To", PropagateInputAxis7To);
}

// Joining the world's input here, before the first frame, lets it read its settings at the start of
// that frame, ahead of the first reading.
void ControllerInputMapping::onEnable() {
    engine::Input::of(world());
}

void ControllerInputMapping::onFrame() {
    const engine::Input& input = engine::Input::of(world());
    const std::array<const FloatValueList*, kAxisNames.size()> slots{
        &PropagateInputAxis1To, &PropagateInputAxis2To, &PropagateInputAxis3To, &PropagateInputAxis4To,
        &PropagateInputAxis5To, &PropagateInputAxis6To, &PropagateInputAxis7To};
    for (size_t i = 0; i < slots.size(); ++i)
        if (!slots[i]->empty()) propagate(*slots[i], input.getAxis(kAxisNames[i]));
}

} // namespace game
