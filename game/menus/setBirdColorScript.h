#pragma once
// On every bird model (the level's bird, the menu's, the one on the perch of the colour scene):
// when it starts, colours the five bird materials from the colour set the player wears. The
// materials are shared, so every model drawn with them shows the set.
#include "engine/core/Component.h"
#include "game/menus/BirdMaterials.h"

namespace game {

class setBirdColorScript : public engine::ComponentOf<setBirdColorScript> {
public:
    BirdMaterials materials;

    void onStart() override;
    void describe(engine::Fields& f) override;
};

} // namespace game
