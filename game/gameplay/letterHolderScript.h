#pragma once
// The container of the level's letters (its direct children). Once the level's word has been
// spelt, the holder removes itself with every letter when the scene starts; until then each game
// shows the letters that are left again.
#include "engine/core/Component.h"

namespace game {

class letterHolderScript : public engine::ComponentOf<letterHolderScript> {
public:
    // Shows (activates) every direct child while the level's word is not yet complete.
    void ResLetters();

    void describe(engine::Fields& f) override;
    void onStart() override;
};

} // namespace game
