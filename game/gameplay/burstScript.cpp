/*
 * Moves and shrinks an object's children until its lifetime runs out. onStart records their scales
 * by index, and onFrame relies on that order.
 */
#include "game/gameplay/burstScript.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

#include <algorithm>

namespace game {

void burstScript::describe(engine::Fields& f) {
    f.field("lifetime", lifetime);
    f.field("speed", speed);
}

void burstScript::onStart() {
    for (const engine::Object* piece : object()->children())
        startScales.push_back(piece->localScale());
}

void burstScript::onFrame() {
    const float dt = time().deltaTime;
    age += dt;
    // Falls from 1 to 0: lifetime 0.6 at age 0.15 gives 0.75. A lifetime of zero or less skips the
    // division.
    const float left = lifetime > 0.0f ? std::clamp(1.0f - age / lifetime, 0.0f, 1.0f) : 0.0f;
    const auto& pieces = object()->children();
    for (size_t i = 0; i < pieces.size() && i < startScales.size(); ++i) {
        engine::Object* piece = pieces[i];
        const engine::Vector3 out = piece->localPosition().normalized();
        piece->setLocalPosition(piece->localPosition() + out * (speed * dt));
        // Scaled from the starting size, or the shrinking would compound from frame to frame.
        piece->setLocalScale(startScales[i] * left);
    }
    if (age >= lifetime) object()->destroy();
}

} // namespace game
