#pragma once
// What buttons, toggles and sliders share: whether they can be used, and the tint they give the
// graphics of their own object while normal, pressed or not interactable.
#include "engine/core/Color.h"
#include "engine/ui/UiPointerTarget.h"

namespace engine {

class Fields;

class UiSelectable : public UiPointerTarget {
public:
    // A control that is not interactable ignores pointers (they still stop at it) and is drawn
    // with `disabledColor`.
    bool interactable = true;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    Color tint() const;
    bool pressed() const { return pressedBy_ > 0; }

    bool wantsPress() const override { return interactable; }
    void pointerDown(const UiPointer&) override { ++pressedBy_; }
    void pointerUp(const UiPointer&, bool) override {
        if (pressedBy_ > 0) --pressedBy_;
    }

protected:
    void describeSelectable(Fields& f);

private:
    int pressedBy_ = 0; // pointers holding the control down
};

} // namespace engine
