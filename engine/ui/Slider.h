#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Pressing or dragging sets the value
// under the pointer and calls the onValueChanged handlers with it (or without an argument, if the
// handler takes none) whenever it changes. Setting the value from code (setValue, or the scene's
// value) raises no handler.
//
// With `fill` and/or `handle` set, the slider moves their anchors (the fill stretches from the
// left edge to the value, the handle sits at it). Without either it draws a track, a fill and a
// round knob itself.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSelectable.h"

#include <vector>

namespace engine {

class UiRect;

class Slider : public ComponentOf<Slider>, public UiSelectable, public UiGraphic {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    std::vector<UiCall> onValueChanged;
    Ref<UiRect> fill;
    Ref<UiRect> handle;
    Color trackColor{0.2f, 0.2f, 0.2f, 0.8f};
    Color fillColor{0.25f, 0.6f, 1.0f, 1.0f};
    Color knobColor = Color::white();

    float value() const { return value_; }
    // Clamped to the range; raises no handler.
    void setValue(float v);
    // Where the value sits in the range, 0..1.
    float normalizedValue() const;

    bool wantsDrag() const override { return interactable; }
    void pointerDown(const UiPointer& p) override;
    void pointerDrag(const UiPointer& p) override;
    void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) override;
    void onStart() override { showValue(); }
    void onEnable() override { showValue(); }
    void describe(Fields& f) override;

private:
    bool drawsItself() const { return !fill && !handle; }
    // The part of the rectangle the value runs along: inset by the knob when drawn by itself.
    Renderer2D::Rect span(const Renderer2D::Rect& rect) const;
    void track(const UiPointer& p);
    void showValue();
    float value_ = 0.0f;
};

} // namespace engine
