#include "tests/support/Pilot.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "game/flight/FlightProfile.h"

#include <cmath>

namespace testsupport {

using engine::MathUtil;
using engine::Vector3;

namespace {
float headingOf(const Vector3& v) {
    return std::atan2(v.x, v.z) * MathUtil::kRadToDeg;
}
Vector3 flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
} // namespace

PilotHands Pilot::steerTowards(const engine::Object& bird, const Vector3& target) {
    const Vector3 to = target - bird.position();
    // Positive roll turns left, towards a smaller heading.
    const float turn = MathUtil::deltaAngle(headingOf(bird.forward()), headingOf(to));
    return {MathUtil::clamp(-turn / 30.0f, -1.0f, 1.0f), MathUtil::clamp(-to.y / 4.0f, -1.0f, 1.0f), 1.0f, 0.0f};
}

PilotHands Pilot::hoverTowards(const engine::Object& bird, const game::FlightProfile& profile, const Vector3& spot) {
    // The hover eases towards fwd * pitch * S.y - right * roll * S.x - up * S.z; over the ground,
    // ask for a velocity that closes the gap and solve for the two stick values.
    Vector3 wanted = flat(spot - bird.position()) * 0.8f;
    wanted = Vector3::clampLength(wanted, 1.5f);
    const Vector3& s = profile.StraveSpeed;
    const Vector3 a = flat(bird.forward()) * s.y, b = flat(-bird.right()) * s.x, c = flat(-bird.up()) * s.z;
    const Vector3 rest = wanted - c;
    const float det = a.x * b.z - a.z * b.x;
    float p = 0.0f, r = 0.0f;
    if (std::fabs(det) > 1e-6f) {
        p = (rest.x * b.z - rest.z * b.x) / det;
        r = (a.x * rest.z - a.z * rest.x) / det;
    }
    return {MathUtil::clamp(r, -1.0f, 1.0f), MathUtil::clamp(p, -1.0f, 1.0f), 1.0f, 1.0f};
}

} // namespace testsupport
