#pragma once
// Scenery afloat: its object rises and falls a little and rocks about where the scene placed it,
// with game time (it stands still while the game is paused). The pace and phase are its own,
// drawn from where it floats, so boats moored side by side do not bob in step.
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace game {

class bobScript : public engine::ComponentOf<bobScript> {
public:
    // Units up and down from its place; degrees each way about its length (roll) and across it
    // (pitch); seconds for one rise and fall (0 or less: it stays still).
    float height = 0.12f;
    float roll = 3.0f;
    float pitch = 1.5f;
    float period = 3.5f;

    void onStart() override;
    void onFrame() override;
    void describe(engine::Fields& f) override;

private:
    engine::Vector3 restPosition_;
    engine::Quaternion restRotation_;
    float phase_ = 0.0f;
    float pace_ = 1.0f;
    bool placed_ = false;
};

} // namespace game
