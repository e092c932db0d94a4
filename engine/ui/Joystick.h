#pragma once
// The on-screen stick: a finger (or the mouse) pressed on it and dragged gives a horizontal and a
// vertical value in [-1, 1]: right and up are positive, full deflection is the edge of the stick's
// circle (the largest in its rectangle, times handleRange). Within the dead zone (a part of that
// radius) both values are 0; beyond it the deflection is stretched so the edge still gives 1.
// `axes` can restrict it to one direction, and snapping turns each moved axis into -1 or 1.
// Only the pointer that took the stick moves it; letting go, or hiding the stick, returns it to 0.
//
// With a knob set, the knob's position follows the stick (anchor the knob at the stick's centre);
// without one the stick draws a base circle and a knob itself.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiPointerTarget.h"

#include <optional>
#include <string>

namespace engine {

class UiRect;

class Joystick : public ComponentOf<Joystick>, public UiPointerTarget, public UiGraphic {
public:
    float deadZone = 0.1f;
    float handleRange = 1.0f;
    // "Both", "Horizontal" or "Vertical".
    std::string axes = "Both";
    bool snapX = false;
    bool snapY = false;
    Ref<UiRect> knob;
    Color baseColor{1.0f, 1.0f, 1.0f, 0.35f};
    Color knobColor{1.0f, 1.0f, 1.0f, 0.85f};
    // The drawn knob's radius, as a part of the base's.
    float knobSize = 0.45f;

    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    Vector2 value() const { return value_; }
    bool held() const { return owner_.has_value(); }

    bool wantsPress() const override { return true; }
    bool wantsDrag() const override { return true; }
    void pointerDown(const UiPointer& p) override;
    void pointerDrag(const UiPointer& p) override;
    void pointerUp(const UiPointer& p, bool over) override;
    void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) override;
    void onDisable() override { release(); }
    void describe(Fields& f) override;

private:
    void track(const UiPointer& p);
    void release();
    void placeKnob(float radius, float scale);

    std::optional<int> owner_;
    Vector2 deflection_; // where the knob stands, unit circle, y up
    Vector2 value_;
};

} // namespace engine
