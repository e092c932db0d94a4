#pragma once
// The first scene's component: it sets the adverts loading, loads the player's progress, logs the
// launch for the saved level and goes on to that level's scene (level 1 at a first start). A saved
// level that has no scene (a save from a later version, a hand-edited file) goes to level 1 with
// one log line instead of leaving the player on the loading screen.
#include "engine/core/Component.h"

namespace game {

class loadingScript : public engine::ComponentOf<loadingScript> {
public:
    // The level a saved level without a scene falls back to.
    static constexpr int kFirstLevel = 1;

    void onStart() override;
};

} // namespace game
