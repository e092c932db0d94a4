#include "game/menus/levelbuttonScript.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/data/DB.h"
#include "game/menus/LevelScenes.h"

namespace game {

using Assets::Data::DB;
using Assets::Data::LevelLock;

namespace {

void setShown(const engine::Ref<engine::Object>& o, bool on) {
    if (engine::Object* x = o.get()) x->setActive(on);
}

// The pointer is borrowed from the store's list; SetButton writes through it.
LevelLock* lockOf(int levelID) {
    if (!DB::levelLocks) return nullptr;
    for (const auto& lock : *DB::levelLocks)
        if (lock && lock->LevelId == levelID) return lock.get();
    return nullptr;
}

} // namespace

void levelbuttonScript::describe(engine::Fields& f) {
    f.field("LevelID", LevelID);
    f.field("button", button);
    f.field("current", current);
    f.field("ltext", ltext);
    f.field("newlevel", newlevel);
    f.field("locked", locked);
    f.method("SetButton", [this] { SetButton(); });
    f.method("Click", [this] { Click(); });
}

void levelbuttonScript::setPressable(bool on) {
    if (engine::Button* b = button.get()) b->interactable = on;
}

void levelbuttonScript::SetButton() {
    LevelLock* lock = lockOf(LevelID);
    // A button for a level the lock list does not know is shown locked rather than guessed open.
    if (!lock && !reportedNoLock_) {
        reportedNoLock_ = true;
        engine::Log::write("Level selection: level ", LevelID,
                           " has no lock in the lock list; its button stays locked");
    }
    if (!lock || lock->Locked) {
        setShown(ltext, false);
        setShown(locked, true);
        setShown(current, false);
        setPressable(false);
    } else {
        setShown(ltext, true);
        setShown(locked, false);
        setShown(current, false);
        setPressable(true);
        if (lock->isNewUnlock) {
            setShown(newlevel, true);
            lock->isNewUnlock = false;
        }
    }
    // The level whose scene is open is the one PLAY plays: the stored current level, or a level
    // opened by name that the player could not have picked (shown open while it is played; its
    // lock still holds for picking it). The player's own level is then one press away.
    if (LevelID == DB::recordLevelID()) {
        setShown(ltext, true);
        setShown(locked, false);
        setShown(current, true);
        setPressable(false);
    }
}

void levelbuttonScript::Click() {
    if (!levelSceneExists(LevelID)) {
        engine::Log::write("Level selection: level ", LevelID, " has no scene; staying on level ",
                           DB::currentLevelID);
        return;
    }
    DB::currentLevelID = LevelID;
    DB::LoadLevels();
    world().system<engine::SceneManager>().load(levelSceneName(DB::currentLevelID));
}

} // namespace game
