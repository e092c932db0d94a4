#pragma once
// Raises handlers by name when a pointer goes down on the object and when that pointer is lifted
// again (wherever it is lifted, so a held button is always let go). Each pointer counts on its own:
// two fingers on it raise two downs and two ups.
#include "engine/core/Component.h"
#include "engine/ui/UiCall.h"
#include "engine/ui/UiPointerTarget.h"

#include <vector>

namespace engine {

class PointerEvents : public ComponentOf<PointerEvents>, public UiPointerTarget {
public:
    std::vector<UiCall> onPointerDown;
    std::vector<UiCall> onPointerUp;

    bool wantsPress() const override { return true; }
    void pointerDown(const UiPointer&) override { UiCall::invokeAll(onPointerDown, *this); }
    void pointerUp(const UiPointer&, bool) override { UiCall::invokeAll(onPointerUp, *this); }
    void describe(Fields& f) override;
};

} // namespace engine
