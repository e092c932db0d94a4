#include "game/gameplay/landingHintScript.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/InputHint.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/perchScript.h"

#include <cmath>

namespace game {

using Assets::Data::DB;
using engine::Vector3;

void landingHintScript::describe(engine::Fields& f) {
    f.field("teachFrom", teachFrom);
    f.field("fastWithin", fastWithin);
    f.field("fastAbove", fastAbove);
    f.field("fastSpeed", fastSpeed);
    f.field("ps", ps);
    f.field("hint", hint);
    f.field("title", title);
    f.field("body", body);
    f.field("howTitle", howTitle);
    f.field("howBody", howBody);
    f.field("howTouchBody", howTouchBody);
    f.field("howPadBody", howPadBody);
    f.field("fastTitle", fastTitle);
    f.field("fastBody", fastBody);
    f.field("fastTouchBody", fastTouchBody);
    f.field("fastPadBody", fastPadBody);
}

landingHintScript::Hint landingHintScript::hintFor(const Vector3& bird, float speed, const Vector3& spot,
                                                   bool teach) const {
    const float dx = bird.x - spot.x, dz = bird.z - spot.z;
    const float flat = std::sqrt(dx * dx + dz * dz);
    const float up = bird.y - spot.y;
    if (flat <= fastWithin && up > -1.0f && up <= fastAbove && speed > fastSpeed) return Hint::TooFast;
    if (teach && Vector3::distance(bird, spot) <= teachFrom) return Hint::HowToLand;
    return Hint::None;
}

bool landingHintScript::teaching() const {
    const perchScript* game = ps.get();
    if (DB::TutDone != 0 || !game || game->deliveries > 0) return false;
    return !DB::currentlevel || DB::currentlevel->DeliveriesMade == 0;
}

void landingHintScript::onFrame() {
    const perchScript* game = ps.get();
    const engine::Object* bird = game ? game->bird.get() : nullptr;
    const engine::Object* spot = game ? game->landingSpot() : nullptr;
    Hint now = Hint::None;
    if (game && game->inGame() && bird && spot) {
        const auto* body = bird->get<engine::RigidBody>();
        const float speed = body ? body->velocity().length() : 0.0f;
        now = hintFor(bird->position(), speed, spot->position(), teaching());
    }
    if (now != shown_) {
        shown_ = now;
        if (engine::Text* t = title.get()) t->text = now == Hint::TooFast ? fastTitle : howTitle;
        if (engine::Text* t = body.get()) {
            const bool fast = now == Hint::TooFast;
            if (auto* words = t->get<engine::InputHint>())
                words->say(fast ? fastTouchBody : howTouchBody, fast ? fastBody : howBody, fast ? fastPadBody : howPadBody);
            else
                t->text = fast ? fastBody : howBody;
        }
    }
    if (engine::Object* h = hint.get(); h && h->activeSelf() != (now != Hint::None)) h->setActive(now != Hint::None);
}

} // namespace game
