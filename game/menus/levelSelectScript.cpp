#include "game/menus/levelSelectScript.h"

#include "engine/reflect/Fields.h"
#include "game/menus/levelbuttonScript.h"

namespace game {

void levelSelectScript::describe(engine::Fields& f) {
    f.field("l1button", l1button);
    f.field("l2button", l2button);
    f.field("l3button", l3button);
    f.field("l4button", l4button);
    f.field("l5button", l5button);
    f.field("l6button", l6button);
}

} // namespace game
