#pragma once
// What the game controller hands a finished game to: the results screen of the level's menu. The
// menu implements it; the controller knows it only through this.
namespace game {

class ResultsScreen {
public:
    virtual ~ResultsScreen() = default;
    // The game's points and the messages it delivered, once at the end of every game.
    virtual void GameOver(int xp, int deliveries) = 0;
    // The results of the last game are still coming up on screen.
    virtual bool revealing() const { return false; }
};

} // namespace game
