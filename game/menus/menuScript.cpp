#include "game/menus/menuScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "engine/services/Review.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/letterHolderScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/tutorialScript.h"
#include "game/menus/LevelScenes.h"
#include "game/menus/ProgressOnDemand.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace game {

using Assets::Data::DB;
using Assets::Data::LevelModel;

namespace {

// Shows a mark when the flag is true and hides it otherwise.
void setMark(const engine::Ref<engine::Object>& mark, bool on) {
    if (engine::Object* o = mark.get()) o->setActive(on);
}

void setMark(const std::vector<engine::Ref<engine::Object>>& marks, size_t i, bool on) {
    if (i < marks.size()) setMark(marks[i], on);
}

void setShown(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* x = o.get()) x->setActive(on);
}

void setText(const engine::Ref<engine::Text>& t, std::string text) {
    if (engine::Text* x = t.get()) x->text = std::move(text);
}

// Totals stop at the largest 32-bit number instead of wrapping round to a negative one.
int32_t addCapped(int32_t total, int32_t add) {
    const int64_t sum = int64_t{total} + int64_t{add};
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

void menuScript::describe(engine::Fields& f) {
    f.field("ps", ps);
    f.field("menuCam", menuCam);
    f.field("menu", menu);
    f.field("gameHud", gameHud);
    f.field("lchecks", lchecks);
    f.field("rchecks", rchecks);
    f.field("pcheck", pcheck);
    f.field("highScoretext", highScoretext);
    f.field("totalDeliveriesText", totalDeliveriesText);
    f.field("ballonsText", ballonsText);
    f.field("lhs", lhs);
    f.field("optionsPanel", optionsPanel);
    f.field("levelSelectPanel", levelSelectPanel);
    f.field("sc", sc);
    f.field("newLevelImage", newLevelImage);
    f.field("newColorImage", newColorImage);
    f.field("ts", ts);
    f.method("setchecks", [this] { setchecks(); });
    f.method("Play", [this] { Play(); });
    f.method("BackToMain", [this] { BackToMain(); });
    f.method("Openoptions", [this] { Openoptions(); });
    f.method("OpenLevelSelect", [this] { OpenLevelSelect(); });
    f.method("CustomizeClick", [this] { CustomizeClick(); });
}

std::string menuScript::highScoreText(int score) {
    return "HIGH SCORE: " + std::to_string(score);
}

std::string menuScript::deliveriesText(int deliveries) {
    return "TOTAL DELIVERIES: " + std::to_string(deliveries);
}

std::string menuScript::balloonsText(int collected) {
    return std::to_string(collected) + "/50";
}

void menuScript::onStart() {
    // A level scene opened on its own (--scene 2, a test) has not come through the loading scene.
    loadProgressIfNeeded();
    // A game still open when its scene was left counts for nothing.
    DB::dropGame();
    // The game of a level's scene is filed under that level.
    const std::string& scene = world().system<engine::SceneManager>().currentScene();
    if (levelOfScene(scene)) {
        settleCurrentLevel();
        openLevelOfScene(scene);
    }
    interstitialAd = &engine::Adverts::of(world()).interstitial(kInterstitialPlacement);
    setMark(pcheck, false);
    for (const auto& m : lchecks)
        setMark(m, false);
    for (const auto& m : rchecks)
        setMark(m, false);
    setchecks();
    if (DB::recordLevelID() == kReviewLevel) requestReview();
}

// The review flow is asked for and, when the request brings what a launch needs, launched. The
// completions touch the service and, through a handle, the game controller only: the scene may
// be gone by the time they come, and nothing of the menu waits for them.
void menuScript::requestReview() {
    engine::World& w = world();
    // A request that completes once a game has begun launches nothing: the prompt belongs to
    // the menu, not over a game in play.
    engine::Ref<perchScript> game = ps;
    engine::Review::of(w).requestReview([&w, game](std::optional<engine::ReviewInfo> info) {
        if (!info) return;
        if (const perchScript* g = game.get(); g && g->inGame()) return;
        engine::Review::of(w).launchReview(*info, {});
    });
}

void menuScript::setchecks() {
    const LevelModel* level = DB::currentlevel.get();
    if (!level) return;
    r1 = level->BlueRace;
    r2 = level->YellowRace;
    r3 = level->PurpleRace;
    l = level->Letters;
    setMark(lchecks, 0, level->Delivery1);
    setMark(lchecks, 1, level->Delivery2);
    setMark(lchecks, 2, level->Delivery3);
    setMark(rchecks, 0, level->BlueRace);
    setMark(rchecks, 1, level->YellowRace);
    setMark(rchecks, 2, level->PurpleRace);
    setMark(pcheck, level->Letters);
    setText(highScoretext, highScoreText(level->HighScore));
    showDeliveries();
    showBalloons();
}

void menuScript::showDeliveries() {
    if (const LevelModel* level = DB::currentlevel.get())
        setText(totalDeliveriesText, deliveriesText(level->DeliveriesMade));
}

void menuScript::showBalloons() {
    // Counted as the scene shows the balloons: none of another placement of them.
    if (DB::currentlevel) setText(ballonsText, balloonsText(poppedBalloons(world())));
}

void menuScript::Play() {
    // A review prompt still up goes as the game starts, as if the player had said "not now".
    engine::Review::of(world()).closeReview();
    if (DB::currentlevel && !DB::currentlevel->Letters)
        if (letterHolderScript* letters = lhs.get()) letters->ResLetters();
    if (perchScript* game = ps.get()) game->RestartScene();
    setShown(menu, false);
    setShown(menuCam, false);
    setShown(gameHud, true);
    if (DB::TutDone == 0)
        if (tutorialScript* tutorial = ts.get()) tutorial->Show();
    logLevelPlayed(DB::recordLevelID());
}

void menuScript::GameOver(int xp, int deliveries) {
    // The game counts: what it changed in the level record is kept and saved below.
    DB::endGame();
    lastXP_ = xp;
    lastDeliveries_ = deliveries;
    ++gamesOver_;
    changes.clear();
    setShown(gameHud, false);
    // A tutorial still open goes with the game, so the results are not read through it.
    if (tutorialScript* tutorial = ts.get()) setShown(tutorial->tutorialPanel, false);
    setShown(menu, true);
    setShown(menuCam, true);
    LevelModel* level = DB::currentlevel.get();
    if (!level) {
        engine::Log::write("Results: no level record is loaded; the game of ", xp, " points is not counted");
        return;
    }
    DB::XP = addCapped(DB::XP, xp);
    level->DeliveriesMade = addCapped(level->DeliveriesMade, deliveries);

    // Delivery stars, each once per level, each with its bonus XP.
    bool* stars[3] = {&level->Delivery1, &level->Delivery2, &level->Delivery3};
    static const char* const kStarCodes[3] = {"d1", "d2", "d3"};
    for (size_t i = 0; i < 3; ++i) {
        if (deliveries >= kStarDeliveries[i] && !*stars[i]) {
            *stars[i] = true;
            DB::XP = addCapped(DB::XP, kStarXP[i]);
            changes.emplace_back(kStarCodes[i]);
        }
    }
    // Races and letters against the snapshot of the scene's start.
    if (r1 != level->BlueRace) changes.emplace_back("r1");
    if (r2 != level->YellowRace) changes.emplace_back("r2");
    if (r3 != level->PurpleRace) changes.emplace_back("r3");
    // The score alone, without the star bonuses, and only when strictly higher.
    if (level->HighScore < xp) {
        level->HighScore = xp;
        changes.emplace_back("hs");
    }
    if (l != level->Letters) changes.emplace_back("l");

    // The interstitial advert, by its counter. The reveal waits until it is closed, so the player
    // sees this game's results come up; with none loaded (or no service at all) it plays at once.
    DB::GOAds = addCapped(DB::GOAds, 1);
    if (DB::GOAds >= 0) {
        if (interstitialAd && interstitialAd->isLoaded()) engine::Adverts::of(world()).show(*interstitialAd);
        DB::GOAds = 0;
    }

    // Levels and colour sets whose threshold the total XP now passes.
    if (DB::levelLocks) {
        for (const auto& lock : *DB::levelLocks) {
            if (lock && lock->Locked && lock->XPtoUnlock < DB::XP) {
                lock->Locked = false;
                lock->isNewUnlock = true;
                setShown(newLevelImage, true);
            }
        }
    }
    if (DB::birdColors) {
        for (const auto& set : *DB::birdColors) {
            if (set && set->locked && set->xp < DB::XP) {
                set->locked = false;
                setShown(newColorImage, true);
            }
        }
    }

    // Saved before the reveal: the progress stays even if the player leaves during it.
    DB::Save();
    revealing_ = true;
    startRoutine(advertShowing() ? revealAfterAdvert() : setchecksSlow());
}

// Nothing is revealed under an advert: the steps begin once it has been closed. (A routine of its
// own: with this loop in the reveal's routine, the browser build's compiler crashed.)
engine::Routine menuScript::revealAfterAdvert() {
    while (advertShowing())
        co_await engine::NextFrame{};
    startRoutine(setchecksSlow());
}

engine::Routine menuScript::setchecksSlow() {
    revealing_ = true;
    co_await engine::Wait{kRevealFirstWait};
    // A copy: a game ended during the reveal starts a list of its own.
    const std::vector<std::string> found = changes;
    for (const std::string& code : found) {
        if (engine::Component* sound = sc.get()) sound->call("PlayDing");
        reveal(code);
        co_await engine::Wait{kRevealStepWait};
    }
    co_await engine::Wait{kRevealDeliveriesWait};
    showDeliveries();
    co_await engine::Wait{kRevealBalloonsWait};
    showBalloons();
    revealing_ = false;
}

bool menuScript::advertShowing() {
    return engine::Adverts::of(world()).showing();
}

void menuScript::reveal(const std::string& code) {
    const LevelModel* level = DB::currentlevel.get();
    if (!level) return;
    if (code == "d1")
        setMark(lchecks, 0, level->Delivery1);
    else if (code == "d2")
        setMark(lchecks, 1, level->Delivery2);
    else if (code == "d3")
        setMark(lchecks, 2, level->Delivery3);
    else if (code == "r1")
        setMark(rchecks, 0, level->BlueRace);
    else if (code == "r2")
        setMark(rchecks, 1, level->YellowRace);
    else if (code == "r3")
        setMark(rchecks, 2, level->PurpleRace);
    else if (code == "hs")
        setText(highScoretext, highScoreText(level->HighScore));
    else if (code == "l")
        setMark(pcheck, level->Letters);
}

void menuScript::BackToMain() {
    setShown(optionsPanel, false);
    setShown(levelSelectPanel, false);
    setShown(menu, true);
}

void menuScript::Openoptions() {
    setShown(optionsPanel, true);
    setShown(levelSelectPanel, false);
    setShown(menu, false);
}

void menuScript::OpenLevelSelect() {
    setShown(optionsPanel, false);
    setShown(levelSelectPanel, true);
    setShown(menu, false);
}

void menuScript::CustomizeClick() {
    setShown(newColorImage, false);
    world().system<engine::SceneManager>().load(kColourScene);
}

} // namespace game
