#pragma once
// The GL side of the 2D list: draws a Renderer2D's shapes over the frame in their order, one draw
// per run of shapes that share a texture and a clip rectangle. Rounded corners and circles are cut
// out in the fragment shader with smooth edges. No depth test and no face culling: quads built
// with y growing downwards wind the other way round.
#include "engine/render/GlProgram.h"
#include "engine/render/Renderer2D.h"

#include <map>
#include <vector>

namespace engine {

class UiPass {
public:
    explicit UiPass(bool gles);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Draws the list onto a drawable of `width` x `height` pixels.
    void draw(const Renderer2D& list, int width, int height);
    int drawCalls() const { return drawCalls_; }

private:
    struct Vertex {
        float x, y, u, v;
        float r, g, b, a;
        // Position relative to the shape's centre, its half size and corner radius, and how the
        // texture is read (0 none, 1 colour, 2 coverage).
        float localX, localY, halfW, halfH, radius, mode;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint32_t version = 0;
    };

    unsigned texture(const Renderer2D& list, Renderer2D::TextureId id, float& mode);
    void drawRun(const Renderer2D::Rect& clip, unsigned textureId, size_t first, size_t count, int height);

    GlProgram program_;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned white_ = 0;
    size_t capacity_ = 0;
    std::map<Renderer2D::TextureId, GpuTexture> textures_;
    std::vector<Vertex> vertices_;    // this frame's, six a shape
    std::vector<unsigned> textureOf_; // GL texture of each shape
    int drawCalls_ = 0;
};

} // namespace engine
