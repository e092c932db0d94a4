#pragma once
// A button: a press that is lifted over it again is a click, which calls its handlers by name.
// Its look comes from the graphics of its object, tinted while pressed or not interactable.
#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiSelectable.h"

#include <vector>

namespace engine {

class Button : public ComponentOf<Button>, public UiSelectable {
public:
    std::vector<UiCall> onClick;

    void pointerUp(const UiPointer& p, bool over) override;
    void describe(Fields& f) override;
};

} // namespace engine
