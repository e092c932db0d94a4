#include "game/flight/CrashAwareBirdState.h"

#include "game/flight/FlightProfile.h"

namespace game {

CrashAwareBirdState::CrashAwareBirdState(BirdController& controller, engine::Ref<FlightListener> perch)
    : BirdState(controller, perch) {}

void CrashAwareBirdState::OnContactStay(const engine::Collision& col) {
    if (!isCrash && !isLand) classify(col);
}

void CrashAwareBirdState::OnContactEnter(const engine::Collision& col) {
    classify(col);
}

void CrashAwareBirdState::classify(const engine::Collision& col) {
    // The impact speed.
    const float speed = col.relativeVelocity().length();
    // Too fast is a crash; at or below the limit a landing, so far.
    isCrash = speed > profile().MaxValidLandingVelocity;
    isLand = !isCrash;
    // Kept for the crash state.
    crashData = col;
    // The averaged contact normal; normals that cancel out give zero, which passes the slope test.
    const int count = col.getContacts(ctctPts.data(), maxContactPointCount);
    engine::Vector3 sum;
    for (int i = 0; i < count; ++i)
        sum += ctctPts[static_cast<size_t>(i)].normal;
    const engine::Vector3 normal = sum.normalized();
    // Too steep a surface turns a landing into a crash.
    if (isLand && engine::Vector3::angle(normal, engine::Vector3::up()) > profile().MaxValidSlope) {
        isCrash = true;
        isLand = false;
    }
}

} // namespace game
