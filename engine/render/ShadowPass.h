#pragma once
// The GL side of the drop shadows: after the scenery, the frame's shadow triangles darken what they
// lie on, blended over it with the depth test on and without writing depth, and faded by the same
// distance fog as the scenery.
#include "engine/core/Color.h"
#include "engine/render/BlobShadows.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4.h"

#include <vector>

namespace engine {

class ShadowPass {
public:
    // The colour the shadows darken towards: a dusky blue rather than black, as under a sky.
    static constexpr Color kShadowColor{0.04f, 0.05f, 0.10f};

    explicit ShadowPass(bool gles);
    ~ShadowPass();
    ShadowPass(const ShadowPass&) = delete;
    ShadowPass& operator=(const ShadowPass&) = delete;

    // Draws the triangles; `fogStart` >= `fogEnd` means no fog.
    void draw(const std::vector<BlobShadows::Vertex>& vertices, const Matrix4& viewProjection,
              const Vector3& cameraPosition, float fogStart, float fogEnd);
    int drawCalls() const { return drawCalls_; }

private:
    GlProgram program_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    size_t capacity_ = 0;
    int drawCalls_ = 0;
};

} // namespace engine
