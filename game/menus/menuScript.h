#pragma once
// The menu of a level scene, which is also its results screen. The level's scenery stays loaded
// behind it, seen through the menu camera. It starts games, shows the level's marks (delivery
// stars, races, letters) and texts (high score, total deliveries, balloons), and when a game
// ends it adds the game to the progress: XP, deliveries, the delivery stars and their bonus XP,
// new race, letter and high-score results, the interstitial advert, levels and colour sets that
// unlock, a save; then, once the advert is closed, it reveals what changed one step a second,
// each with a chime. It also
// switches between the menu, the options panel, the level selection panel and the colour scene,
// and asks for an in-app review whenever the scene of level 2 starts.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/gameplay/ResultsScreen.h"

#include <string>
#include <vector>

namespace engine {
class AdPlacement;
class Text;
} // namespace engine

namespace game {

class letterHolderScript;
class perchScript;
class tutorialScript;

class menuScript : public engine::ComponentOf<menuScript>, public ResultsScreen {
public:
    // The interstitial advert shown after a game.
    static constexpr const char* kInterstitialPlacement = "EndGameAd";
    // The colour scene.
    static constexpr const char* kColourScene = "cust";
    // The level whose scene asks for a review.
    static constexpr int kReviewLevel = 2;
    // Delivery stars: deliveries in one game, and the XP each star pays once per level.
    static constexpr int kStarDeliveries[3] = {3, 5, 7};
    static constexpr int kStarXP[3] = {1000, 3000, 5000};
    // The reveal's waits, seconds of game time.
    static constexpr float kRevealFirstWait = 0.2f;
    static constexpr float kRevealStepWait = 1.0f;
    static constexpr float kRevealDeliveriesWait = 1.0f;
    static constexpr float kRevealBalloonsWait = 0.5f;

    // The game controller of the scene.
    engine::Ref<perchScript> ps;
    // The menu camera, active while the menu is shown.
    engine::Ref<engine::Object> menuCam;
    // The menu panel (main menu and results screen), and the in-game display.
    engine::Ref<engine::Object> menu;
    engine::Ref<engine::Object> gameHud;
    // Delivery star marks (Delivery1..3), race marks (BlueRace, YellowRace, PurpleRace) and the
    // letters mark.
    std::vector<engine::Ref<engine::Object>> lchecks;
    std::vector<engine::Ref<engine::Object>> rchecks;
    engine::Ref<engine::Object> pcheck;
    engine::Ref<engine::Text> highScoretext;
    engine::Ref<engine::Text> totalDeliveriesText;
    engine::Ref<engine::Text> ballonsText;
    // The level's letters; may be absent.
    engine::Ref<letterHolderScript> lhs;
    engine::Ref<engine::Object> optionsPanel;
    engine::Ref<engine::Object> levelSelectPanel;
    // The sound player (PlayDing, called by name).
    engine::Ref<engine::Component> sc;
    // Shown when a game unlocks a level, and a colour set.
    engine::Ref<engine::Object> newLevelImage;
    engine::Ref<engine::Object> newColorImage;
    // The tutorial panel; may be absent.
    engine::Ref<tutorialScript> ts;
    // The level's race and letter flags when the component started.
    bool r1 = false, r2 = false, r3 = false, l = false;
    // What the last GameOver found, in the order found: "d1".."d3", "r1".."r3", "hs", "l".
    std::vector<std::string> changes;

    void onStart() override;
    // Takes the snapshot and shows the current level's marks and texts.
    void setchecks();
    // Starts a game.
    void Play();
    // A finished game's points and deliveries: adds them to the progress, saves, reveals.
    void GameOver(int xp, int deliveries) override;
    // The reveal, over several frames.
    engine::Routine setchecksSlow();
    engine::Routine revealAfterAdvert();
    void BackToMain();
    void Openoptions();
    void OpenLevelSelect();
    void CustomizeClick();

    // The placement looked up at start.
    engine::AdPlacement* interstitial() const { return interstitialAd; }
    // True from GameOver until its reveal has ended (it waits while an advert is on screen).
    bool revealing() const override { return revealing_; }
    // What the last hand-off brought, and how many games have been handed over in this scene.
    int lastXP() const { return lastXP_; }
    int lastDeliveries() const { return lastDeliveries_; }
    int gamesOver() const { return gamesOver_; }

    // "HIGH SCORE: 120", "TOTAL DELIVERIES: 7", "12/50".
    static std::string highScoreText(int score);
    static std::string deliveriesText(int deliveries);
    static std::string balloonsText(int collected);

    void describe(engine::Fields& f) override;

private:
    // Carries out the reveal step of one change code.
    void reveal(const std::string& code);
    // An advert covers the screen.
    bool advertShowing();
    void showDeliveries();
    void showBalloons();
    void requestReview();

    engine::AdPlacement* interstitialAd = nullptr;
    bool revealing_ = false;
    int lastXP_ = 0;
    int lastDeliveries_ = 0;
    int gamesOver_ = 0;
};

} // namespace game
