/*
 * Plays a short timed celebration on the bird model. Celebrate starts a countdown and remembers
 * the animator's wing speed and the model's place; onFrame counts down, lifts the model from that
 * place and puts both values back when time is up.
 */
#include "game/menus/birdColorSelectorScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
constexpr std::string_view kFlap = "Flap";
constexpr std::string_view kFlapSpeed = "FlapSpeed";
} // namespace

void birdColorSelectorScript::onStart() {
    if (engine::Animator* a = anim.get()) a->setFloat(kFlap, 1.0f);
}

void birdColorSelectorScript::Celebrate() {
    engine::Animator* a = anim.get();
    if (!a) return;
    // A pick during a celebration only restarts the countdown: saving again here would take the
    // raised speed and a mid-hop place as the ones to restore.
    if (!celebrating()) {
        flapSpeed_ = a->getFloat(kFlapSpeed);
        restPosition_ = a->object()->localPosition();
    }
    left_ = kCelebrateSeconds;
    a->setFloat(kFlapSpeed, kCelebrateFlapSpeed);
}

void birdColorSelectorScript::onFrame() {
    if (!celebrating()) return;
    engine::Animator* a = anim.get();
    if (!a) {
        left_ = 0.0f;
        return;
    }
    left_ = std::max(0.0f, left_ - time().deltaTime);
    engine::Object* model = a->object();
    if (!celebrating()) {
        a->setFloat(kFlapSpeed, flapSpeed_);
        model->setLocalPosition(restPosition_);
        return;
    }
    // Two hops over the celebration: |sin| of two half-waves, up from the perch and back.
    const float t = 1.0f - left_ / kCelebrateSeconds;
    // With 0.9 s left t is 0.25, the sine is 1 and the lift is the full 0.05; at t = 0.5 the bird
    // touches the perch between hops.
    const float lift = kHopHeight * std::abs(std::sin(2.0f * engine::MathUtil::kPi * t));
    model->setLocalPosition(restPosition_ + engine::Vector3(0.0f, lift, 0.0f));
}

void birdColorSelectorScript::describe(engine::Fields& f) {
    f.field("anim", anim);
    f.method("Celebrate", [this] { Celebrate(); });
}

} // namespace game
