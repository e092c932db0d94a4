#include "game/gameplay/messageScript.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/reflect/Fields.h"
#include "game/gameplay/perchScript.h"

namespace game {

void messageScript::describe(engine::Fields& f) {
    f.field("PerschScript", PerschScript);
    f.field("stars", stars);
    f.field("s1", s1);
    f.field("s2", s2);
    f.field("s3", s3);
}

void messageScript::SetStars(int i) {
    stars = i;
    engine::Object* mark = i == 3 ? s3.get() : i == 2 ? s2.get() : i == 1 ? s1.get() : nullptr;
    if (mark) mark->setActive(true);
}

void messageScript::onTriggerEnter(engine::Collider& other) {
    touchedBy(other.object());
}

void messageScript::onCollisionBegin(const engine::Collision& col) {
    touchedBy(col.otherObject());
}

void messageScript::touchedBy(const engine::Object* toucher) {
    // Only the bird picks a message up, and only once.
    if (!toucher || toucher->name() != kPicker || sent) return;
    perchScript* game = PerschScript.get();
    // A message without its controller (a template left in the scene) is just scenery.
    if (!game) return;
    game->AddXP(perchScript::kPickupPoints);
    game->PickedUp(object()->position(), stars);
    sent = true;
}

} // namespace game
