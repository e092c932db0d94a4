#include "game/scene_utils/rotateScript.h"

#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/reflect/Fields.h"

namespace game {

void rotateScript::onFrame() {
    const float degrees = speed * time().deltaTime;
    if (degrees == 0.0f) return;
    // Multiplying on the right turns about the object's own axis, wherever it is tilted.
    engine::Object* o = object();
    o->setLocalRotation(o->localRotation() * engine::Quaternion::angleAxis(degrees, engine::Vector3::up()));
}

void rotateScript::describe(engine::Fields& f) {
    f.field("speed", speed);
}

} // namespace game
