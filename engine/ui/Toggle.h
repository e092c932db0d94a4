#pragma once
// An on/off switch. A click flips it and calls the onValueChanged handlers with the new state (or
// without an argument, if the handler takes none). Setting the state from code (setIsOn, or the
// scene's value) raises no handler, so a panel can show stored settings without writing them back.
//
// With a checkmark object set, that object is shown while on; without one the toggle draws a box
// with a check in the left square of its rectangle.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiSelectable.h"

#include <vector>

namespace engine {

class Toggle : public ComponentOf<Toggle>, public UiSelectable, public UiGraphic {
public:
    std::vector<UiCall> onValueChanged;
    Ref<Object> checkmark;
    Color boxColor = Color::white();
    Color checkColor{0.15f, 0.15f, 0.15f, 1.0f};

    bool isOn() const { return on_; }
    // Changes the state and its checkmark; raises no handler.
    void setIsOn(bool on);

    void pointerUp(const UiPointer& p, bool over) override;
    void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) override;
    // Fields set after the toggle was made (in code) show at its start.
    void onStart() override { showState(); }
    void onEnable() override { showState(); }
    void describe(Fields& f) override;

private:
    void showState();
    bool on_ = false;
};

} // namespace engine
