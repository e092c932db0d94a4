#include "engine/render/ShadowCaster.h"

#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ShadowCaster::describe(Fields& f) {
    f.field("radius", radius);
    f.field("spread", spread);
    f.field("darkness", darkness);
    f.field("fadeHeight", fadeHeight);
    f.field("followEdges", followEdges);
}

void ShadowCaster::onEnable() {
    world().system<Renderer>().add(this);
}

void ShadowCaster::onDisable() {
    world().system<Renderer>().remove(this);
}

namespace {
// The soft edge takes this share of the radius right under the object, and at most this share high up.
constexpr float kSoftestLow = 0.35f;
constexpr float kSoftestHigh = 0.9f;
} // namespace

float ShadowCaster::radiusAt(float height) const {
    return std::max(0.0f, radius + spread * std::max(0.0f, height));
}

float ShadowCaster::coreRadiusAt(float height) const {
    const float t = fadeHeight > 0.0f ? std::clamp(height / fadeHeight, 0.0f, 1.0f) : 1.0f;
    // The edge grows soft quickly over the first quarter of the way up.
    const float soft = std::min(kSoftestHigh, kSoftestLow + (kSoftestHigh - kSoftestLow) * 4.0f * t);
    return radiusAt(height) * (1.0f - soft);
}

float ShadowCaster::opacityAt(float height) const {
    if (!(height >= 0.0f) || !(height < fadeHeight)) return 0.0f;
    const float r = radiusAt(height);
    if (!(r > 0.0f)) return 0.0f;
    // Paler as it spreads over a larger disc (more gently than the area grows, so that a bird high
    // over the street still has a shadow to read), and fading out towards fadeHeight.
    return std::clamp(darkness, 0.0f, 1.0f) * std::sqrt(radius / r) * (1.0f - height / fadeHeight);
}

} // namespace engine
