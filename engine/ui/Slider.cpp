/*
 * Maps a pointer's horizontal position to a value and shows that value. Presses and drags go
 * through track(), which converts the position along span() into the range, stores it with
 * setValue() and then calls the handlers. setValue() alone calls no handlers. The look comes
 * either from the fill and handle rectangles, moved through their anchors, or from draw() when the
 * slider draws itself.
 */
#include "engine/ui/Slider.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

namespace {
// The default look: the track's height as a part of the rectangle's height.
constexpr float kTrackHeight = 0.3f;
} // namespace

void Slider::setValue(float v) {
    // The bounds are sorted because std::clamp needs them in order, so minValue may be the larger
    // one.
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    showValue();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: from 10 to 0, a value of 2.5
    // gives 0.75.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

Renderer2D::Rect Slider::span(const Renderer2D::Rect& rect) const {
    if (!drawsItself()) return rect;
    // Insets the travel by the knob's radius so the drawn knob stays inside: a 200 by 20 rectangle
    // leaves 180, starting 10 from the left. track() and draw() share this, which keeps the knob
    // under the pointer.
    const float knob = std::min(rect.height * 0.5f, rect.width * 0.5f);
    return {rect.x + knob, rect.y, rect.width - 2 * knob, rect.height};
}

void Slider::showValue() {
    const float t = normalizedValue();
    if (UiRect* f = fill.get()) {
        f->anchorMin.x = 0.0f;
        f->anchorMax.x = t;
    }
    if (UiRect* h = handle.get()) h->anchorMin.x = h->anchorMax.x = t;
}

void Slider::pointerDown(const UiPointer& p) {
    UiSelectable::pointerDown(p);
    track(p);
}

void Slider::pointerDrag(const UiPointer& p) {
    track(p);
}

void Slider::track(const UiPointer& p) {
    if (!interactable) return;
    const Renderer2D::Rect s = span(p.rect);
    const float t = s.width > 0.0f ? std::clamp((p.position.x - s.x) / s.width, 0.0f, 1.0f) : 0.0f;
    const float v = minValue + (maxValue - minValue) * t;
    // A drag that leaves the value unchanged, such as one past the end, calls no handlers.
    if (v == value_) return;
    // Stored first, so handlers that read the slider see the new value.
    setValue(v);
    UiCall::invokeAll(onValueChanged, *this, value_);
}

void Slider::draw(UiPainter& painter, const Renderer2D::Rect& rect, float, const Color& tint) {
    if (!drawsItself()) return;
    const Renderer2D::Rect s = span(rect);
    const float trackHeight = rect.height * kTrackHeight;
    const float y = rect.y + (rect.height - trackHeight) * 0.5f;
    const float x = s.x + s.width * normalizedValue();
    painter.rect({s.x, y, s.width, trackHeight}, tinted(trackColor, tint), trackHeight * 0.5f);
    // The fill ends at the knob's centre, and the circle drawn last covers its end.
    painter.rect({s.x, y, x - s.x, trackHeight}, tinted(fillColor, tint), trackHeight * 0.5f);
    painter.circle({x, rect.y + rect.height * 0.5f}, std::min(rect.height, rect.width) * 0.5f,
                   tinted(knobColor, tint));
}

void Slider::describe(Fields& f) {
    f.field("value", value_);
    f.field("minValue", minValue);
    f.field("maxValue", maxValue);
    describeSelectable(f);
    f.field("onValueChanged", onValueChanged);
    f.field("fill", fill);
    f.field("handle", handle);
    f.field("trackColor", trackColor);
    f.field("fillColor", fillColor);
    f.field("knobColor", knobColor);
}

} // namespace engine
