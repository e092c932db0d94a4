/*
 * Once a frame, reads four axes and four buttons by their configured names and passes each reading
 * to the shared values listed for that slot. Axes and buttons both arrive as floats, so code
 * reading a shared value need not know which kind of input feeds it.
 */
#include "game/input_camera/InputMapping.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"

namespace game {

void InputMapping::describe(engine::Fields& f) {
    f.field("InputAxis0Name", InputAxis0Name);
    f.field("PropagateInputAxis0", PropagateInputAxis0);
    f.field("InputAxis1Name", InputAxis1Name);
    f.field("PropagateInputAxis1", PropagateInputAxis1);
    f.field("InputAxis2Name", InputAxis2Name);
    f.field("PropagateInputAxis2", PropagateInputAxis2);
    f.field("InputAxis3Name", InputAxis3Name);
    f.field("PropagateInputAxis3", PropagateInputAxis3);
    f.field("InputButton0Name", InputButton0Name);
    f.field("PropagateInputButton0", PropagateInputButton0);
    f.field("InputButton1Name", InputButton1Name);
    f.field("PropagateInputButton1", PropagateInputButton1);
    f.field("InputButton2Name", InputButton2Name);
    f.field("PropagateInputButton2", PropagateInputButton2);
    f.field("InputButton3Name", InputButton3Name);
    f.field("PropagateInputButton3", PropagateInputButton3);
}

// Joining the world's input here, before the first frame, lets it read its settings at the start of
// that frame, ahead of the first reading.
void InputMapping::onEnable() {
    engine::Input::of(world());
}

void InputMapping::onFrame() {
    const engine::Input& input = engine::Input::of(world());
    // A slot with an empty list is skipped before the input is asked, so the name of an unused
    // slot is never looked up.
    const auto axis = [&](const std::string& name, const FloatValueList& to) {
        if (!to.empty()) propagate(to, input.getAxis(name));
    };
    // A held button becomes 1 and a released one 0, sent every frame and not just on a change;
    // CameraReset, for example, finds its press by comparing such a value with 0.5.
    const auto button = [&](const std::string& name, const FloatValueList& to) {
        if (!to.empty()) propagate(to, input.getButton(name) ? 1.0f : 0.0f);
    };
    axis(InputAxis0Name, PropagateInputAxis0);
    axis(InputAxis1Name, PropagateInputAxis1);
    axis(InputAxis2Name, PropagateInputAxis2);
    axis(InputAxis3Name, PropagateInputAxis3);
    button(InputButton0Name, PropagateInputButton0);
    button(InputButton1Name, PropagateInputButton1);
    button(InputButton2Name, PropagateInputButton2);
    button(InputButton3Name, PropagateInputButton3);
}

} // namespace game
