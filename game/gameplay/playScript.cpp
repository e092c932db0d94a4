/*
 * Wires one control to a new game: describe exposes the references and Play by name, and Play
 * skips whichever reference is empty but still logs the event.
 */
#include "game/gameplay/playScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/services/Analytics.h"
#include "game/data/DB.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/tutorialScript.h"

#include <string>

namespace game {

void playScript::describe(engine::Fields& f) {
    f.field("ps", ps);
    f.field("menu", menu);
    f.field("ts", ts);
    f.method("Play", [this] { Play(); });
}

void playScript::Play() {
    // The new game's clock waits for the first flap or stall press, so opening the tutorial below
    // does not start it.
    if (perchScript* game = ps.get()) game->RestartScene();
    if (engine::Object* m = menu.get()) m->setActive(false);
    if (tutorialScript* tutorial = ts.get()) {
        // Must come before the TutDone test, which reads saved progress.
        ensureProgressLoaded();
        if (Assets::Data::DB::TutDone == 0) tutorial->Show();
    }
    engine::Analytics::instance().logEvent(kPlayedEvent, kLevelParameter,
                                           std::to_string(Assets::Data::DB::recordLevelID()));
}

} // namespace game
