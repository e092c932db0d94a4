#pragma once
// The camera-reset key and controller button: a press (the shared value going from below one half
// to above it) puts the follow camera's orbit back behind the bird.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>

namespace game {

class FlightCam;
class FloatValue;

class CameraReset : public engine::ComponentOf<CameraReset> {
public:
    // The follow camera whose orbit goes back.
    engine::Ref<FlightCam> Camera;
    // The reset button's shared value, written by the input mappings.
    std::shared_ptr<FloatValue> ResetInput;

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    bool held_ = false;
};

} // namespace game
