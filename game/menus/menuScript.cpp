#include "game/menus/menuScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/gameplay/perchScript.h"

namespace game {

void menuScript::describe(engine::Fields& f) {
    f.field("ps", ps);
    f.field("menu", menu);
    f.field("gameHud", gameHud);
}

void menuScript::GameOver(int xp, int deliveries) {
    lastXP_ = xp;
    lastDeliveries_ = deliveries;
    ++gamesOver_;
    if (engine::Object* hud = gameHud.get()) hud->setActive(false);
    if (engine::Object* m = menu.get()) m->setActive(true);
}

} // namespace game
