#pragma once
// Fades a part of the UI as one: everything drawn by its object and the objects below it is drawn
// with `alpha` times its own opacity (groups inside groups multiply). Controls keep taking pointers
// at any alpha, so a faded-out control still answers a finger that knows where it is.
#include "engine/core/Component.h"

namespace engine {

class UiGroup : public ComponentOf<UiGroup> {
public:
    // 0 invisible .. 1 as drawn.
    float alpha = 1.0f;

    void describe(Fields& f) override;
};

} // namespace engine
