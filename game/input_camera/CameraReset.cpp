#include "game/input_camera/CameraReset.h"

#include "engine/reflect/Fields.h"
#include "game/flight/FloatValue.h"
#include "game/input_camera/FlightCam.h"

namespace game {

void CameraReset::describe(engine::Fields& f) {
    f.field("Camera", Camera);
    f.field("ResetInput", ResetInput);
}

void CameraReset::onFrame() {
    const bool held = ResetInput && ResetInput->Value > 0.5f;
    // Once per press: holding the button does not hold the orbit.
    if (held && !held_)
        if (FlightCam* cam = Camera.get()) cam->resetOrbit();
    held_ = held;
}

} // namespace game
