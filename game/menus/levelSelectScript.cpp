/*
 * Composes the XP line from the store whenever the panel is enabled; XP gained while it stays open
 * shows at the next enabling. The level buttons are only held and described here.
 */
#include "game/menus/levelSelectScript.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/menus/levelbuttonScript.h"

namespace game {

using Assets::Data::DB;

void levelSelectScript::describe(engine::Fields& f) {
    f.field("l1button", l1button);
    f.field("l2button", l2button);
    f.field("l3button", l3button);
    f.field("l4button", l4button);
    f.field("l5button", l5button);
    f.field("l6button", l6button);
    f.field("xpText", xpText);
}

// Without a lock list the line stops after the XP; a list with nothing locked, an empty one
// included, ends in "EVERY LEVEL IS OPEN".
std::string levelSelectScript::xpLine() {
    std::string line = "YOUR XP: " + std::to_string(DB::XP);
    if (!DB::levelLocks) return line;
    // The first level of the list still locked is the one the player is playing towards.
    for (const auto& lock : *DB::levelLocks)
        if (lock && lock->Locked)
            return line + "  \u2022  LEVEL " + std::to_string(lock->LevelId) + " OPENS ABOVE " +
                   std::to_string(lock->XPtoUnlock) + " XP";
    return line + "  \u2022  EVERY LEVEL IS OPEN";
}

void levelSelectScript::onEnable() {
    if (engine::Text* t = xpText.get()) t->text = xpLine();
}

} // namespace game
