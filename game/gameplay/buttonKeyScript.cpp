/*
 * Turns key and virtual button presses into clicks on a linked button or toggle. Each frame it
 * first drops controls that cannot be used, then reads the input and runs the handlers of those
 * left.
 */
#include "game/gameplay/buttonKeyScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace game {

void buttonKeyScript::describe(engine::Fields& f) {
    f.field("button", button);
    f.field("toggle", toggle);
    f.field("keys", keys);
    f.field("inputs", inputs);
}

namespace {
// Gives null for an unset, non-interactable or inactive control, so callers need one null test.
template <class Control> Control* usable(const engine::Ref<Control>& ref) {
    Control* c = ref.get();
    return c && c->interactable && c->isActiveAndEnabled() ? c : nullptr;
}
} // namespace

void buttonKeyScript::onFrame() {
    engine::Button* b = usable(button);
    engine::Toggle* t = usable(toggle);
    if (!b && !t) return;
    const engine::Input& in = engine::Input::of(world());
    const bool pressed =
        std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return in.getKeyDown(k); }) ||
        std::any_of(inputs.begin(), inputs.end(), [&](const std::string& i) { return in.getButtonDown(i); });
    if (!pressed) return;
    if (b) engine::UiCall::invokeAll(b->onClick, *b);
    if (t) {
        // The state flips before the handlers run, so they receive the new value.
        t->setIsOn(!t->isOn());
        engine::UiCall::invokeAll(t->onValueChanged, *t, t->isOn());
    }
}

} // namespace game
