#pragma once
// The sun: a directional light shining along its object's forward axis, plus the ambient light
// that fills the shadowed sides. The first enabled light lights the scene; without one a default
// sun stands high in the south-west.
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

class Light : public ComponentOf<Light> {
public:
    // A warm sun and a cool fill from the sky.
    static constexpr Color kSunColor{1.0f, 0.96f, 0.88f};
    static constexpr Color kAmbientColor{0.42f, 0.46f, 0.55f};

    Color color = kSunColor;
    float intensity = 1.0f;
    Color ambientColor = kAmbientColor;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;
};

} // namespace engine
