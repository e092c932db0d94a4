#pragma once
// One shared number: the channel from the input mappings (which write stick and button values once
// a frame) to the flight model and the camera (which read them). It holds whatever its last writer
// put there; there is no clamp, no notification and no history.
#include "engine/reflect/Asset.h"

namespace game {

class FloatValue : public engine::Asset {
public:
    float Value = 0.0f;

    void describe(engine::Fields& f) override;
};

} // namespace game
