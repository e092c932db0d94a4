/*
 * Each physics step turns the bird's position into an acceleration through windAt, which only
 * computes, and hands the result to the rigid body.
 */
#include "game/levels/boundaryScript.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace game {

engine::Vector3 boundaryScript::windAt(const engine::Vector3& p) const {
    engine::Vector3 out{p.x - centre.x, 0.0f, p.z - centre.z};
    const float d = std::sqrt(out.x * out.x + out.z * out.z);
    // Past this test d is greater than the radius, so with a radius of 0 or more the division
    // below never meets 0.
    if (!(d > radius)) return engine::Vector3::zero();
    // A ramp of 0 gives full strength at once. With the default values, d = 330 gives t = 0.5, a
    // push of 7.
    const float t = ramp > 0.0f ? std::min(1.0f, (d - radius) / ramp) : 1.0f;
    return out * (-strength * t / d);
}

void boundaryScript::onPhysicsStep() {
    engine::Object* o = bird.get();
    if (!o) return;
    auto* body = o->get<engine::RigidBody>();
    if (!body || body->isKinematic()) return;
    const engine::Vector3 wind = windAt(o->position());
    if (wind.x != 0.0f || wind.z != 0.0f) body->addForce(wind, engine::ForceMode::Acceleration);
}

void boundaryScript::describe(engine::Fields& f) {
    f.field("bird", bird);
    f.field("centre", centre);
    f.field("radius", radius);
    f.field("ramp", ramp);
    f.field("strength", strength);
}

} // namespace game
