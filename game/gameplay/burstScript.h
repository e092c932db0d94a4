#pragma once
// The burst of a popped balloon: its pieces (the object's direct children) fly outwards from the
// centre and shrink away, and the effect removes itself when its time is up.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

#include <vector>

namespace game {

class burstScript : public engine::ComponentOf<burstScript> {
public:
    // Seconds the burst lasts.
    float lifetime = 0.6f;
    // How fast the pieces fly outwards, units per second.
    float speed = 4.0f;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;

private:
    float age = 0.0f;
    std::vector<engine::Vector3> startScales;
};

} // namespace game
