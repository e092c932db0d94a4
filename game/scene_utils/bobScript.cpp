/*
 * At start the object's local pose is captured and its world position hashed into a phase and a
 * pace. Each frame then rebuilds the pose from that capture plus sines of game time, so offsets
 * never accumulate.
 */
#include "game/scene_utils/bobScript.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

#include <cmath>

namespace game {

void bobScript::onStart() {
    engine::Object* o = object();
    restPosition_ = o->localPosition();
    restRotation_ = o->localRotation();
    // A phase and a pace (within a tenth of the period) from where it floats.
    const engine::Vector3 at = o->position();
    // The hash of world x and z gives the same k for the same place on each run; k = 0.5 gives
    // half a turn of phase and pace 1.0.
    const float h = std::sin(at.x * 12.9898f + at.z * 78.233f) * 43758.5453f;
    const float k = h - std::floor(h);
    phase_ = k * 6.2831853f;
    pace_ = 0.9f + 0.2f * k;
    placed_ = true;
}

void bobScript::onFrame() {
    // Written as a negated test so that a NaN period is also turned away before the division.
    if (!placed_ || !(period > 0.0f)) return;
    const double t = time().time;
    const double w = 6.283185307 / period * pace_;
    const float rise = height * static_cast<float>(std::sin(w * t + phase_));
    const float rock = roll * static_cast<float>(std::sin(w * 0.83 * t + phase_ * 1.7));
    const float nod = pitch * static_cast<float>(std::sin(w * 1.27 * t + phase_ * 0.6));
    engine::Object* o = object();
    o->setLocalPosition(restPosition_ + engine::Vector3(0.0f, rise, 0.0f));
    o->setLocalRotation(restRotation_ * engine::Quaternion::euler(nod, 0.0f, rock));
}

void bobScript::describe(engine::Fields& f) {
    f.field("height", height);
    f.field("roll", roll);
    f.field("pitch", pitch);
    f.field("period", period);
}

} // namespace game
