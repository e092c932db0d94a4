/*
 * Builds the colour list from the store at start, then handles picks and the way out. A button's
 * click comes back through SetBirdColor, which changes the store, the bird's materials and the
 * saved progress, and then refreshes the worn marks on the buttons kept in buttons_. Leaving asks
 * for the current level's scene, or the fallback when that level has none.
 */
#include "game/menus/colorsetScript.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/menus/LevelScenes.h"
#include "game/menus/ProgressOnDemand.h"
#include "game/menus/colorsetButtonScript.h"

#include <filesystem>

namespace game {

using Assets::Data::BirdColor;
using Assets::Data::DB;

void colorsetScript::onStart() {
    // Has to run before DB::birdColors is read below; in a scene opened on its own the list would
    // otherwise still be unset and no buttons would appear.
    loadProgressIfNeeded();
    engine::Object* panel = scrollPanel.get();
    engine::Object* templ = button.get();
    if (!panel || !templ)
        engine::Log::write("Colour scene: ", object()->path(), " has no ",
                           panel ? "button template" : "scroll panel", "; no colour buttons are shown");
    int locked = 0;
    if (DB::birdColors) {
        for (const std::shared_ptr<BirdColor>& set : *DB::birdColors) {
            if (!set) continue;
            if (set->locked) {
                // Counted before the panel and template are checked, so the hint stays right even
                // when no buttons can be made.
                ++locked;
                continue;
            }
            if (!panel || !templ) continue;
            engine::Object* copy = world().instantiate(*templ, panel);
            // The template is kept hidden, so its copy has to be switched on.
            copy->setActive(true);
            colorsetButtonScript* b = copy->get<colorsetButtonScript>();
            if (!b) {
                engine::Log::write("Colour scene: the button template ", templ->path(),
                                   " has no colorsetButtonScript");
                copy->destroy();
                // Stops further copies and repeated log lines, while the loop runs on to count the
                // remaining locked sets.
                templ = nullptr;
                continue;
            }
            b->css = this;
            b->SetColors(set);
            buttons_.emplace_back(b);
        }
    }
    if (engine::Text* hint = lockedHint.get()) {
        hint->text = lockedHintText(locked);
        hint->object()->setActive(locked > 0);
    }
    markWorn();
}

void colorsetScript::SetBirdColor(const std::shared_ptr<BirdColor>& bc) {
    if (!bc) return;
    // The store's current set changes first, because both DB::Save and markWorn work from it. The
    // pointer is shared, not copied, so the store and the button refer to one item.
    DB::currentColor = bc;
    materials.paint(*bc);
    DB::Save();
    markWorn();
}

void colorsetScript::Done() {
    world().system<engine::SceneManager>().load(doneScene());
}

std::string colorsetScript::doneScene() {
    const std::string level = levelSceneName(DB::currentLevelID);
    if (levelSceneExists(DB::currentLevelID)) return level;
    engine::Log::write("Colour scene: level ", level, " has no scene (Assets/Scenes/", level,
                       ".json); going to ", kFallbackScene, " instead");
    return std::string(kFallbackScene);
}

std::string colorsetScript::lockedHintText(int locked) {
    if (locked <= 0) return {};
    if (locked == 1) return "1 more set unlocks with XP";
    return std::to_string(locked) + " more sets unlock with XP";
}

void colorsetScript::markWorn() {
    // The worn set is the very item after a pick, and a record of its own after a launch: both
    // are recognised by their Id.
    const std::shared_ptr<BirdColor>& worn = DB::currentColor;
    // With no current set every mark is switched off. Sets sharing an Id would all be marked.
    for (const auto& ref : buttons_)
        if (colorsetButtonScript* b = ref.get())
            b->showWorn(worn && b->bc && (b->bc == worn || b->bc->Id == worn->Id));
}

void colorsetScript::describe(engine::Fields& f) {
    f.field("scrollPanel", scrollPanel);
    f.field("button", button);
    materials.describe(f);
    f.field("lockedHint", lockedHint);
    f.method("Done", [this] { Done(); });
}

} // namespace game
