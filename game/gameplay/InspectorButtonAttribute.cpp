/*
 * Holds a fixed table of marked component fields and answers lookups by a linear search on both
 * names.
 */
#include "game/gameplay/InspectorButtonAttribute.h"

namespace game {

const std::vector<InspectorButton>& inspectorButtons() {
    // Built on the first call and kept until the program ends, so pointers into it stay valid.
    static const std::vector<InspectorButton> all = {
        {"ballonPlacerScript", "build", InspectorButtonAttribute("PlaceBalloons")},
        {"raceScript", "LookAT", InspectorButtonAttribute("LookATIT")},
    };
    return all;
}

const InspectorButtonAttribute* inspectorButton(std::string_view componentType, std::string_view field) {
    for (const InspectorButton& b : inspectorButtons())
        if (b.componentType == componentType && b.field == field) return &b.attribute;
    return nullptr;
}

} // namespace game
