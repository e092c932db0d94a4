/*
 * Turns a Renderer2D command list into one vertex buffer and a short series of scissored draws.
 * draw() first drops GL textures the list no longer has, then resolves every command's texture and
 * writes six vertices for it, uploads the lot, and draws neighbouring commands together. Shape,
 * corner radius and texture mode travel in the vertices rather than in uniforms, so differing
 * shapes can share a draw.
 */
#include "engine/render/UiPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aLocal;
layout(location = 3) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec4 vShape;
void main() {
    vUv = aPosUv.zw;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    // Pixels, y down, to clip space, y up.
    gl_Position = vec4(aPosUv.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosUv.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// For a 100 x 40 rectangle with radius 10, the half size is (50, 20). At local (50, 0), q is (10,
// -10) and d is 0, so alpha is halved on the edge; one pixel further in d is -1 and alpha is
// untouched. At the corner (50, 20), d is about 4.1 and the pixel vanishes.
constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec4 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (vShape.w > 1.5) c.a *= texture(uTexture, vUv).r;
    else if (vShape.w > 0.5) c *= texture(uTexture, vUv);
    // Distance to the rounded rectangle's edge, negative inside; a circle is a rectangle whose
    // corner radius is half its size. A one-pixel ramp smooths the edge.
    vec2 q = abs(vLocal) - vShape.xy + vShape.z;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
    fragColor = c;
}
)";

// Shapes without an outline to cut: the edge is far outside.
constexpr float kNoEdge = 1e6f;

} // namespace

UiPass::UiPass(bool gles) : program_("ui", kVertex, kFragment, gles) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, localX)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, halfW)));
    glBindVertexArray(0);

    // Bound for commands without a usable texture. Since they share this one id, plain shapes in a
    // row can still be drawn together.
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps, and a texture without them would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

UiPass::~UiPass() {
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &white_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

// Returns the GL texture for a list texture, uploading it if it is new or its version has changed,
// and sets `mode` to tell the shader how to read it. An unknown or zero-sized texture gives the
// white one with mode 0, so the shape appears in its plain colour.
unsigned UiPass::texture(const Renderer2D& list, Renderer2D::TextureId id, float& mode) {
    const Renderer2D::Texture* t = list.texture(id);
    if (!t || t->width == 0 || t->height == 0) {
        mode = 0;
        return white_;
    }
    mode = t->format == Renderer2D::TextureFormat::Alpha8 ? 2.0f : 1.0f;
    GpuTexture& g = textures_[id];
    if (g.id && g.version == t->version) return g.id;
    // A changed texture keeps its GL name; glTexImage2D below replaces both size and pixels.
    if (!g.id) glGenTextures(1, &g.id);
    g.version = t->version;
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are tightly packed. An Alpha8 image 5 pixels wide has 5-byte rows, which the default
    // alignment of 4 would read as 8.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool alpha = t->format == Renderer2D::TextureFormat::Alpha8;
    glTexImage2D(GL_TEXTURE_2D, 0, alpha ? GL_R8 : GL_RGBA8, t->width, t->height, 0, alpha ? GL_RED : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.id;
}

// Draws `count` commands starting at command `first`; at six vertices a command, first 2 and count
// 3 cover vertices 12 to 29.
void UiPass::drawRun(const Renderer2D::Rect& clip, unsigned textureId, size_t first, size_t count,
                     int height) {
    // GL counts scissor rows from the bottom.
    const int x0 = static_cast<int>(std::floor(clip.x));
    const int y0 = static_cast<int>(std::floor(clip.y));
    const int x1 = static_cast<int>(std::ceil(clip.x + clip.width));
    const int y1 = static_cast<int>(std::ceil(clip.y + clip.height));
    // Rounding outwards keeps partly covered pixels: x 10.4 and width 20 give columns 10 up to 31.
    // A clip from y 10 to 40 on a drawable 600 high starts at row 560. Negative sizes are raised
    // to 0 because glScissor rejects them.
    glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    glBindTexture(GL_TEXTURE_2D, textureId);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first * 6), static_cast<GLsizei>(count * 6));
    ++drawCalls_;
}

void UiPass::draw(const Renderer2D& list, int width, int height) {
    drawCalls_ = 0;
    // Textures the list has let go of (a few at most: fonts and icons).
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (list.texture(it->first)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.id);
        it = textures_.erase(it);
    }
    const auto& commands = list.commands();
    // Comes after the clean-up above, so dropped textures are freed even in a frame that draws
    // nothing.
    if (commands.empty() || !program_.valid() || width <= 0 || height <= 0) return;

    // Every vertex of the frame goes up at once; the draws then run over ranges of one buffer.
    textureOf_.resize(commands.size());
    vertices_.clear();
    // Both the uploads in texture() and the binds in drawRun() go to the active unit, which must
    // be the unit 0 that uTexture names.
    glActiveTexture(GL_TEXTURE0);
    for (size_t i = 0; i < commands.size(); ++i) {
        const Renderer2D::Command& cmd = commands[i];
        float mode = 0;
        textureOf_[i] = texture(list, cmd.texture, mode);
        // A Quad keeps these values and a local position of zero, which puts d far below zero in
        // the shader, so nothing is cut from it.
        float halfW = kNoEdge, halfH = kNoEdge, radius = 0;
        Vector2 center;
        if (cmd.shape != Renderer2D::Shape::Quad) {
            // Rect and Circle corners are axis-aligned: top left and bottom right span the shape.
            center = (cmd.corners[0] + cmd.corners[2]) * 0.5f;
            halfW = std::abs(cmd.corners[2].x - cmd.corners[0].x) * 0.5f;
            halfH = std::abs(cmd.corners[2].y - cmd.corners[0].y) * 0.5f;
            // A radius beyond half the shorter side would break the distance formula; 30 on a 100
            // x 40 shape becomes 20.
            radius = std::min(cmd.cornerRadius, std::min(halfW, halfH));
        }
        // Two triangles that share the diagonal from corner 0 to corner 2.
        for (size_t k : {0, 1, 2, 0, 2, 3}) {
            const Vector2 p = cmd.corners[k];
            const Vector2 uv = cmd.uvs[k];
            const Vector2 local = cmd.shape == Renderer2D::Shape::Quad ? Vector2{} : p - center;
            vertices_.push_back({p.x, p.y, uv.x, uv.y, cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a,
                                 local.x, local.y, halfW, halfH, radius, mode});
        }
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices_.size() * sizeof(Vertex);
    if (bytes > capacity_) capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's coverage builds up: half-transparent over
    // opaque stays 0.5 + 1 x 0.5 = 1, where the colour factors would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    program_.use();
    glUniform2f(program_.uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
    glUniform1i(program_.uniform("uTexture"), 0);

    // One draw per run of shapes with the same texture and clip.
    size_t runStart = 0;
    // Goes one step past the end to flush the last run. Textures A, A, B under one clip give draws
    // of commands 0-1 and 2; A, B, A gives three, as merging the two A's would change what
    // overlaps what.
    for (size_t i = 1; i <= commands.size(); ++i) {
        if (i < commands.size() && textureOf_[i] == textureOf_[runStart] &&
            commands[i].clip == commands[runStart].clip)
            continue;
        drawRun(commands[runStart].clip, textureOf_[runStart], runStart, i - runStart, height);
        runStart = i;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

} // namespace engine
