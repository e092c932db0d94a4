/*
 * Turns one pointer's position into a stick deflection and an output value. The first press takes
 * ownership, and track() then recomputes both from each of that pointer's positions until
 * release() clears them. The deflection places the knob, while the value also has the dead zone
 * and snapping applied, so the knob still moves where the output is 0.
 */
#include "engine/ui/Joystick.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Joystick::pointerDown(const UiPointer& p) {
    // A second finger is ignored until the owner lets go, so it cannot pull the stick away.
    if (owner_) return;
    owner_ = p.id;
    track(p);
}

void Joystick::pointerDrag(const UiPointer& p) {
    if (owner_ == p.id) track(p);
}

void Joystick::pointerUp(const UiPointer& p, bool) {
    if (owner_ == p.id) release();
}

void Joystick::release() {
    owner_.reset();
    deflection_ = value_ = {};
    if (UiRect* k = knob.get()) k->position = {};
}

void Joystick::track(const UiPointer& p) {
    const Vector2 centre{p.rect.x + p.rect.width * 0.5f, p.rect.y + p.rect.height * 0.5f};
    const float radius = std::min(p.rect.width, p.rect.height) * 0.5f * handleRange;
    if (radius <= 0.0f) return;
    Vector2 d = (p.position - centre) / radius;
    d.y = -d.y; // the screen's y grows downwards; up is positive
    if (axes == "Horizontal")
        d.y = 0.0f;
    else if (axes == "Vertical")
        d.x = 0.0f;
    float m = d.length();
    if (m > 1.0f) {
        // Past the edge only the length is cut to 1; the direction is kept.
        d = d / m;
        m = 1.0f;
    }
    deflection_ = d;
    // Staying below 1 keeps the divisor 1 - dz above zero.
    const float dz = std::clamp(deadZone, 0.0f, 0.999f);
    if (m <= dz) {
        value_ = {};
    } else {
        // With a dead zone of 0.1, a deflection of 0.55 gives (0.55 - 0.1) / 0.9 = 0.5. Dividing
        // by m reduces d to its direction, and m cannot be 0 here because it exceeds dz.
        value_ = d * ((m - dz) / (1.0f - dz) / m);
        auto snap = [](float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; };
        if (snapX) value_.x = snap(value_.x);
        if (snapY) value_.y = snap(value_.y);
    }
    placeKnob(radius, p.scale);
}

void Joystick::placeKnob(float radius, float scale) {
    UiRect* k = knob.get();
    if (!k || scale <= 0.0f) return;
    // Dividing by scale turns screen pixels into the knob's reference pixels, and y is flipped
    // back to grow downwards.
    k->position = {deflection_.x * radius / scale, -deflection_.y * radius / scale};
}

void Joystick::draw(UiPainter& painter, const Renderer2D::Rect& rect, float, const Color& tint) {
    if (knob) return;
    const Vector2 centre{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const float radius = std::min(rect.width, rect.height) * 0.5f;
    painter.circle(centre, radius, tinted(baseColor, tint));
    const float travel = radius * handleRange;
    painter.circle(centre + Vector2{deflection_.x * travel, -deflection_.y * travel}, radius * knobSize,
                   tinted(knobColor, tint));
}

void Joystick::describe(Fields& f) {
    f.field("deadZone", deadZone);
    f.field("handleRange", handleRange);
    f.field("axes", axes);
    f.field("snapX", snapX);
    f.field("snapY", snapY);
    f.field("knob", knob);
    f.field("baseColor", baseColor);
    f.field("knobColor", knobColor);
    f.field("knobSize", knobSize);
}

} // namespace engine
