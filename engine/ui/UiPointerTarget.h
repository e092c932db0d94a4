#pragma once
// A control that pointers act on. A pointer that goes down is taken by the nearest control, on the
// object under it or one of its parents, that wants the press; its drag goes to the nearest that
// wants drags (the same control, or for instance a scroll list around a button, which takes over
// once the pointer has moved far enough). Each pointer is followed on its own, so one finger can
// hold the stick while another holds a button.
#include "engine/ui/UiPointer.h"

namespace engine {

class UiPointerTarget {
public:
    virtual ~UiPointerTarget() = default;

    // A control that cannot be used now (not interactable) says no and lets the press pass.
    virtual bool wantsPress() const { return false; }
    virtual bool wantsDrag() const { return false; }
    virtual bool wantsScroll() const { return false; }

    virtual void pointerDown(const UiPointer&) {}
    virtual void pointerDrag(const UiPointer&) {}
    // `over`: the pointer was lifted over this control. False when it was lifted elsewhere, when a
    // drag took it over, or when the window lost the focus.
    virtual void pointerUp(const UiPointer&, bool /*over*/) {}
    virtual void scrolled(const UiPointer&, float /*notches*/) {}
};

} // namespace engine
