/*
 * Picks the tint, where not being interactable outranks being pressed, and names the shared fields
 * for derived controls to include in their descriptions.
 */
#include "engine/ui/UiSelectable.h"

#include "engine/reflect/Fields.h"

namespace engine {

Color UiSelectable::tint() const {
    if (!interactable) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

void UiSelectable::describeSelectable(Fields& f) {
    f.field("interactable", interactable);
    f.field("normalColor", normalColor);
    f.field("pressedColor", pressedColor);
    f.field("disabledColor", disabledColor);
}

} // namespace engine
