#include "engine/ui/Button.h"

#include "engine/reflect/Fields.h"

namespace engine {

void Button::pointerUp(const UiPointer& p, bool over) {
    UiSelectable::pointerUp(p, over);
    // A button hidden or switched off while held does not click.
    if (over && interactable && isActiveAndEnabled()) UiCall::invokeAll(onClick, *this);
}

void Button::describe(Fields& f) {
    describeSelectable(f);
    f.field("onClick", onClick);
}

} // namespace engine
