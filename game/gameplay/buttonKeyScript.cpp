#include "game/gameplay/buttonKeyScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/Button.h"

#include <algorithm>

namespace game {

void buttonKeyScript::describe(engine::Fields& f) {
    f.field("button", button);
    f.field("keys", keys);
    f.field("inputs", inputs);
}

void buttonKeyScript::onFrame() {
    engine::Button* b = button.get();
    if (!b || !b->interactable || !b->isActiveAndEnabled()) return;
    const engine::Input& in = engine::Input::of(world());
    const bool pressed = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return in.getKeyDown(k); }) ||
                         std::any_of(inputs.begin(), inputs.end(),
                                     [&](const std::string& i) { return in.getButtonDown(i); });
    if (pressed) engine::UiCall::invokeAll(b->onClick, *b);
}

} // namespace game
