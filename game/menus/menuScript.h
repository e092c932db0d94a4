#pragma once
// The menu of a level scene, which is also the results screen after each game. For now it takes
// the hand-off of a finished game: it records the game's points and deliveries and shows the menu
// panel again (hiding the game's overlay).
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/gameplay/ResultsScreen.h"

namespace game {

class perchScript;

class menuScript : public engine::ComponentOf<menuScript>, public ResultsScreen {
public:
    // The game controller of the scene.
    engine::Ref<perchScript> ps;
    // The menu panel (main menu and results screen), and the in-game display.
    engine::Ref<engine::Object> menu;
    engine::Ref<engine::Object> gameHud;

    // A finished game's points and deliveries.
    void GameOver(int xp, int deliveries) override;

    // What the last hand-off brought, and how many games have been handed over in this scene.
    int lastXP() const { return lastXP_; }
    int lastDeliveries() const { return lastDeliveries_; }
    int gamesOver() const { return gamesOver_; }

    void describe(engine::Fields& f) override;

private:
    int lastXP_ = 0;
    int lastDeliveries_ = 0;
    int gamesOver_ = 0;
};

} // namespace game
