/*
 * Keeps one on/off state and shows it either through the checkmark object or by drawing a box
 * itself. A release over the control flips the state, updates the checkmark and then runs the
 * handlers, so a handler that reads isOn() sees the new value.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>

namespace engine {

namespace {
// The default look: the box's corner radius and the check's inset, as parts of the box.
constexpr float kBoxRounding = 0.15f;
constexpr float kCheckInset = 0.12f;
} // namespace

void Toggle::setIsOn(bool on) {
    on_ = on;
    showState();
}

void Toggle::showState() {
    // Does nothing without a checkmark, and calls setActive only when the state really differs.
    if (Object* mark = checkmark.get(); mark && mark->activeSelf() != on_) mark->setActive(on_);
}

void Toggle::pointerUp(const UiPointer& p, bool over) {
    // The base class gets each release, even one off the control or on a disabled toggle; only the
    // flip depends on the checks below.
    UiSelectable::pointerUp(p, over);
    if (!over || !interactable || !isActiveAndEnabled()) return;
    setIsOn(!on_);
    UiCall::invokeAll(onValueChanged, *this, on_);
}

void Toggle::draw(UiPainter& painter, const Renderer2D::Rect& rect, float, const Color& tint) {
    if (checkmark) return;
    const float side = std::min(rect.width, rect.height);
    // The box sits at the left edge, centred vertically. In a 200 by 40 rectangle it is 40 wide,
    // the inset is 4.8 and the check gets 30.4 each way.
    const Renderer2D::Rect box{rect.x, rect.y + (rect.height - side) * 0.5f, side, side};
    painter.rect(box, tinted(boxColor, tint), side * kBoxRounding);
    if (!on_) return;
    const float inset = side * kCheckInset;
    painter.icon(UiIcon::Check, {box.x + inset, box.y + inset, side - 2 * inset, side - 2 * inset},
                 tinted(checkColor, tint));
}

void Toggle::describe(Fields& f) {
    // This reaches on_ directly and not through setIsOn, so the checkmark follows at onStart or
    // onEnable.
    f.field("isOn", on_);
    describeSelectable(f);
    f.field("onValueChanged", onValueChanged);
    f.field("checkmark", checkmark);
    f.field("boxColor", boxColor);
    f.field("checkColor", checkColor);
}

} // namespace engine
