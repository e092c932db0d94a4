#pragma once
// The level selection panel: it holds its level buttons (each a levelbuttonScript does the work).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class levelbuttonScript;

class levelSelectScript : public engine::ComponentOf<levelSelectScript> {
public:
    engine::Ref<levelbuttonScript> l1button, l2button, l3button, l4button, l5button, l6button;

    void describe(engine::Fields& f) override;
};

} // namespace game
