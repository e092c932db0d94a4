/*
 * Picks one coaching hint per frame from the bird's position, speed and heading, and shows its
 * words on a panel. onFrame takes one of two paths: with a landing spot set, hintFor judges the
 * approach to it; otherwise, once the game has started and teaching() holds, messageHintFor judges
 * the nearest active message. The result is compared with shown_, which decides whether the texts
 * are rewritten and also feeds the next frame's choice, so that a hint near its limit does not
 * flicker.
 */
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
#include <numbers>

namespace game {

using Assets::Data::DB;
using engine::Vector3;

namespace {

// Ignores height, so a bird high above a point still counts as close to it.
float flatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void landingHintScript::describe(engine::Fields& f) {
    f.field("teachFrom", teachFrom);
    f.field("fastWithin", fastWithin);
    f.field("fastAbove", fastAbove);
    f.field("fastSpeed", fastSpeed);
    f.field("nearMessage", nearMessage);
    f.field("reach", reach);
    f.field("steady", steady);
    f.field("behindFrom", behindFrom);
    f.field("behindAngle", behindAngle);
    f.field("ps", ps);
    f.field("hint", hint);
    f.field("tutorial", tutorial);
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
    f.field("findTitle", findTitle);
    f.field("findBody", findBody);
    f.field("findTouchBody", findTouchBody);
    f.field("findPadBody", findPadBody);
    f.field("belowTitle", belowTitle);
    f.field("belowBody", belowBody);
    f.field("belowTouchBody", belowTouchBody);
    f.field("belowPadBody", belowPadBody);
    f.field("aboveTitle", aboveTitle);
    f.field("aboveBody", aboveBody);
    f.field("aboveTouchBody", aboveTouchBody);
    f.field("abovePadBody", abovePadBody);
    f.field("levelTitle", levelTitle);
    f.field("levelBody", levelBody);
    f.field("levelTouchBody", levelTouchBody);
    f.field("levelPadBody", levelPadBody);
    f.field("behindTitle", behindTitle);
    f.field("behindBody", behindBody);
    f.field("behindTouchBody", behindTouchBody);
    f.field("behindPadBody", behindPadBody);
    f.field("ringBehindTitle", ringBehindTitle);
    f.field("ringBehindBody", ringBehindBody);
    f.field("ringBehindTouchBody", ringBehindTouchBody);
    f.field("ringBehindPadBody", ringBehindPadBody);
    f.field("followTitle", followTitle);
    f.field("followBody", followBody);
    f.field("followTouchBody", followTouchBody);
    f.field("followPadBody", followPadBody);
}

// Compares directions on the ground plane alone. With the default 110 degrees the limit is a
// cosine of about -0.34: a target straight to the side gives 0 and is not behind, one directly at
// the back gives -1 and is. A bird pointing straight up or down has no usable flat heading, and a
// target within behindFrom is too close to call; returning early for both also keeps the division
// away from zero lengths.
bool landingHintScript::behind(const Vector3& bird, const Vector3& target, const Vector3& heading) const {
    const float hx = heading.x, hz = heading.z, tx = target.x - bird.x, tz = target.z - bird.z;
    const float hl = std::sqrt(hx * hx + hz * hz), tl = std::sqrt(tx * tx + tz * tz);
    if (hl < 1e-3f || tl <= behindFrom) return false;
    const float cosine = (hx * tx + hz * tz) / (hl * tl);
    return cosine < std::cos(behindAngle * std::numbers::pi_v<float> / 180.0f);
}

landingHintScript::Hint landingHintScript::hintFor(const Vector3& bird, float speed, const Vector3& spot,
                                                   bool teach, const Vector3* heading) const {
    const float flat = flatDistance(bird, spot);
    const float up = bird.y - spot.y;
    // Tested before `teach`, which is why this hint also appears after the first delivery. With
    // the defaults, a bird 6 units away flat, 10 above the spot and moving at 5 is too fast; at
    // speed 2 it falls through to the teaching hints.
    if (flat <= fastWithin && up > -1.0f && up <= fastAbove && speed > fastSpeed) return Hint::TooFast;
    if (!teach) return Hint::None;
    const bool near = Vector3::distance(bird, spot) <= teachFrom;
    // The flat limits leave a band: with the defaults the ring must be more than 4 and at most 10
    // units away. Farther out, a bird facing away still gets the landing or arrow hint.
    if (near && heading && flat <= fastWithin && behind(bird, spot, *heading)) return Hint::RingBehind;
    return near ? Hint::HowToLand : Hint::FollowArrow;
}

landingHintScript::Hint landingHintScript::messageHintFor(const Vector3& bird, const Vector3& message,
                                                          bool teach, Hint now,
                                                          const Vector3* heading) const {
    if (!teach) return Hint::None;
    // Any of the four near hints widens the limit by `steady`: by default a bird enters at 18
    // units and gets the find hint again beyond 18.5.
    const bool nearShown = now == Hint::MessageBelow || now == Hint::MessageAbove ||
                           now == Hint::MessageLevel || now == Hint::MessageBehind;
    if (flatDistance(bird, message) > nearMessage + (nearShown ? steady : 0.0f)) return Hint::FindMessage;
    if (heading && behind(bird, message, *heading)) return Hint::MessageBehind;
    // The bound a hint on the screen has to cross to give way: farther out for the one shown.
    auto bound = [&](Hint side) {
        // With the defaults, a below or above hint stays until the height difference is down to
        // 1.0, while the level hint gives way beyond 2.0. Coming from any other hint the bound is
        // 1.5. So a bird 1.8 above the message keeps the level hint if that is showing, but gets
        // the below hint if it has just come near.
        if (now == side) return reach - steady;
        return now == Hint::MessageLevel ? reach + steady : reach;
    };
    const float up = bird.y - message.y;
    if (up > bound(Hint::MessageBelow)) return Hint::MessageBelow;
    if (-up > bound(Hint::MessageAbove)) return Hint::MessageAbove;
    return Hint::MessageLevel;
}

bool landingHintScript::teaching() const {
    const perchScript* game = ps.get();
    if (DB::TutDone != 0 || !game || game->deliveries > 0) return false;
    if (const engine::Object* t = tutorial.get(); t && !t->isDestroyed() && t->activeInHierarchy())
        return false;
    // With no current level there is no record of a delivery, so the teaching goes on.
    return !DB::currentlevel || DB::currentlevel->DeliveriesMade == 0;
}

// The result holds references to this component's strings, so it must not outlive the component.
// None shares the landing words, which keeps the references valid although its panel is hidden.
landingHintScript::Words landingHintScript::words(Hint h) const {
    switch (h) {
    case Hint::TooFast:
        return {fastTitle, fastBody, fastTouchBody, fastPadBody};
    case Hint::FindMessage:
        return {findTitle, findBody, findTouchBody, findPadBody};
    case Hint::MessageBelow:
        return {belowTitle, belowBody, belowTouchBody, belowPadBody};
    case Hint::MessageAbove:
        return {aboveTitle, aboveBody, aboveTouchBody, abovePadBody};
    case Hint::MessageLevel:
        return {levelTitle, levelBody, levelTouchBody, levelPadBody};
    case Hint::FollowArrow:
        return {followTitle, followBody, followTouchBody, followPadBody};
    case Hint::MessageBehind:
        return {behindTitle, behindBody, behindTouchBody, behindPadBody};
    case Hint::RingBehind:
        return {ringBehindTitle, ringBehindBody, ringBehindTouchBody, ringBehindPadBody};
    case Hint::None:
    case Hint::HowToLand:
        break;
    }
    return {howTitle, howBody, howTouchBody, howPadBody};
}

std::vector<landingHintScript::Hint> landingHintScript::all() {
    return {Hint::HowToLand,    Hint::TooFast,       Hint::FindMessage,
            Hint::MessageBelow, Hint::MessageAbove,  Hint::MessageLevel,
            Hint::FollowArrow,  Hint::MessageBehind, Hint::RingBehind};
}

void landingHintScript::onFrame() {
    const perchScript* game = ps.get();
    const engine::Object* bird = game ? game->bird.get() : nullptr;
    Hint now = Hint::None;
    if (game && game->inGame() && bird) {
        const Vector3 at = bird->position(), heading = bird->forward();
        if (const engine::Object* spot = game->landingSpot()) {
            const auto* body = bird->get<engine::RigidBody>();
            // A bird without a RigidBody counts as standing still, so with a fastSpeed of zero or
            // more it is never told it is too fast.
            const float speed = body ? body->velocity().length() : 0.0f;
            now = hintFor(at, speed, spot->position(), teaching(), &heading);
        } else if (game->started && teaching()) {
            // Before the clock runs the start hint says to take off; then the nearest message.
            const engine::Object* nearest = nullptr;
            // Has no meaning until `nearest` is set; the test below checks that first. On equal
            // distances the earlier message wins.
            float best = 0;
            for (const auto& ref : game->messages()) {
                const engine::Object* m = ref.get();
                if (!m || m->isDestroyed() || !m->activeInHierarchy()) continue;
                const float d = Vector3::distance(m->position(), at);
                if (!nearest || d < best) {
                    nearest = m;
                    best = d;
                }
            }
            // Passes the hint of the previous frame, so shown_ may be updated only after this
            // call.
            if (nearest) now = messageHintFor(at, nearest->position(), true, shown_, &heading);
        }
    }
    // Texts are written on a change alone, so an edit to the strings appears when the hint next
    // changes.
    if (now != shown_) {
        shown_ = now;
        const Words w = words(now);
        if (engine::Text* t = title.get()) t->text = w.title;
        if (engine::Text* t = body.get()) {
            // InputHint takes the touch words first, whereas Words lists the key words first.
            if (auto* say = t->get<engine::InputHint>())
                say->say(w.touch, w.keys, w.pad);
            else
                t->text = w.keys;
        }
    }
    // Checked every frame, not just on a change, so the panel is put right even if something else
    // switched it.
    if (engine::Object* h = hint.get(); h && h->activeSelf() != (now != Hint::None))
        h->setActive(now != Hint::None);
}

} // namespace game
