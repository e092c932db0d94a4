/*
 * Decides each frame whether the on-screen controls should be visible and eases their group's
 * opacity that way. A press, taken from the UI system's numbered list, stops and clears a
 * countdown; key or controller use starts it. The outcome moves visibility_ up or down, and that
 * is written to the group found at the start.
 */
#include "engine/ui/TouchControls.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

void TouchControls::describe(Fields& f) {
    f.field("fadeAfter", fadeAfter);
    f.field("fadeSeconds", fadeSeconds);
    f.field("showSeconds", showSeconds);
}

void TouchControls::onStart() {
    group_ = get<UiGroup>();
    if (!group_)
        Log::write("TouchControls on '", object()->path(),
                   "': no UiGroup on this object; the controls never fade");
    // Presses from before the start are not this component's business.
    seenPresses_ = UiSystem::of(world()).pressCount();
}

bool TouchControls::touchedSinceLastFrame() {
    const UiSystem& ui = UiSystem::of(world());
    bool touched = false;
    for (const UiSystem::Press& p : ui.recentPresses()) {
        if (p.number <= seenPresses_) continue;
        const Object* hit = p.object.get();
        const bool onThese = hit && (hit == object() || hit->isDescendantOf(object()));
        // Any finger wakes them; the mouse only on them (a click elsewhere is a menu's business).
        if (p.pointer != UiSystem::kMousePointer || onThese) touched = true;
    }
    // Moves past presses that did not count as well, so none is looked at twice.
    seenPresses_ = ui.pressCount();
    return touched;
}

void TouchControls::onFrame() {
    const float dt = time().unscaledDeltaTime;
    if (touchedSinceLastFrame()) {
        counting_ = false;
        played_ = 0.0f;
    } else if (Input::of(world()).keysOrControllerInUse()) {
        counting_ = true;
    }
    // Keys need not stay in use: once begun, the count runs until a press clears it.
    if (counting_) played_ += dt;
    shown_ = keepShown || !counting_ || played_ < fadeAfter;

    const float seconds = shown_ ? showSeconds : fadeSeconds;
    // With dt 0.03 and 0.6 seconds the step is 0.05, a full fade in 20 frames; zero seconds jumps
    // at once.
    const float step = seconds > 0.0f ? dt / seconds : 1.0f;
    visibility_ = std::clamp(visibility_ + (shown_ ? step : -step), 0.0f, 1.0f);
    if (group_) group_->alpha = visibility_;
}

} // namespace engine
