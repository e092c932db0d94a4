/*
 * Keeps one angle as the only moving state and recomputes the whole pose from it, so position and
 * view direction cannot drift apart.
 */
#include "game/menus/menuCamScript.h"

#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

#include <cmath>
#include <numbers>

namespace game {

void menuCamScript::describe(engine::Fields& f) {
    f.field("centre", centre);
    f.field("radius", radius);
    f.field("height", height);
    f.field("speed", speed);
    f.field("angle", angle);
}

void menuCamScript::onFrame() {
    // fmod keeps the sign, so a negative speed gives angles between -360 and 0, which sine and
    // cosine accept.
    angle = std::fmod(angle + speed * time().unscaledDeltaTime, 360.0f);
    place();
}

void menuCamScript::place() {
    const float a = angle * std::numbers::pi_v<float> / 180.0f;
    // Angle 0 lies on the centre's +z side, 90 on its +x side.
    const engine::Vector3 at = centre + engine::Vector3{std::sin(a) * radius, height, std::cos(a) * radius};
    object()->setPosition(at);
    object()->setRotation(engine::Quaternion::lookRotation(centre - at, engine::Vector3::up()).normalized());
}

} // namespace game
