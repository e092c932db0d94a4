#pragma once
// A soft round shadow on the first surface straight below an object: the bird's, so that a player
// can judge its height over a roof, and that of anything small in the air (messages, balloons).
// Right under the object the shadow is small and dark; the higher the object, the larger, paler
// and softer its shadow, until at `fadeHeight` it is gone. Where the surface ends (a roof's edge)
// the shadow ends with it instead of hanging in the air.
//
// The renderer finds the surfaces through the surface probe it is given (the scenery's colliders,
// in the game); without one no shadow is drawn.
#include "engine/core/Component.h"

namespace engine {

class ShadowCaster : public ComponentOf<ShadowCaster> {
public:
    // Radius of the shadow right under the object, units.
    float radius = 0.2f;
    // How much the radius grows per unit of height.
    float spread = 0.03f;
    // Opacity right under the object, 0..1.
    float darkness = 0.6f;
    // Above this height over the surface there is no shadow, units.
    float fadeHeight = 40.0f;
    // Cut the shadow where the surface under it ends (a few more rays each frame).
    bool followEdges = true;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    // The shadow of the object `height` units above the surface: its radius, the radius of its dark
    // middle (beyond it the edge fades out) and the opacity of the middle. Nothing (opacity 0) at
    // or above fadeHeight and for negative heights.
    float radiusAt(float height) const;
    float coreRadiusAt(float height) const;
    float opacityAt(float height) const;
};

} // namespace engine
