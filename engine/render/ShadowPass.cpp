/*
 * Uploads the frame's shadow triangles into a streaming vertex buffer and draws them with a single
 * blended call. The constructor records the vertex layout once, and draw() sets the GL state it
 * needs, fills the buffer, draws and then undoes the blending, depth offset and depth mask. A
 * vertex's own opacity is lowered in the vertex shader by its distance from the camera.
 */
#include "engine/render/ShadowPass.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace engine {

namespace {

// With uFog (100, 300), a vertex 200 units away gets fog 0.5, which halves its opacity.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aOpacity;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
uniform vec2 uFog;
out float vOpacity;
void main() {
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
    // Far away the shadow fades into the haze with the surface it lies on.
    float dist = length(aPosition - uCameraPosition);
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    vOpacity = aOpacity * (1.0 - fog);
}
)";

constexpr const char* kFragment = R"(
in float vOpacity;
uniform vec3 uColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(uColor, vOpacity);
}
)";

} // namespace

ShadowPass::ShadowPass(bool gles) : program_("shadow", kVertex, kFragment, gles) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    // glVertexAttribPointer stores the buffer bound at that moment in the vertex array, so this
    // bind has to come before the pointers.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(BlobShadows::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BlobShadows::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BlobShadows::Vertex, opacity)));
    glBindVertexArray(0);
}

ShadowPass::~ShadowPass() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void ShadowPass::draw(const std::vector<BlobShadows::Vertex>& vertices, const Matrix4& viewProjection,
                      const Vector3& cameraPosition, float fogStart, float fogEnd) {
    drawCalls_ = 0;
    // The counter is already zero here, so a skipped frame reports no draw call.
    if (vertices.empty() || !program_.valid()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Pulled towards the camera in depth, so the surface under the disc never wins the depth test.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);

    program_.use();
    glUniformMatrix4fv(program_.uniform("uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
    glUniform3f(program_.uniform("uCameraPosition"), cameraPosition.x, cameraPosition.y, cameraPosition.z);
    glUniform2f(program_.uniform("uFog"), fogStart, fogEnd);
    glUniform3f(program_.uniform("uColor"), kShadowColor.r, kShadowColor.g, kShadowColor.b);

    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = vertices.size() * sizeof(BlobShadows::Vertex);
    // The capacity never shrinks: a frame of 5,000 bytes against 4,000 raises it to 10,000.
    // Respecifying the storage with null lets the driver hand out fresh memory instead of waiting
    // for draws that still read the old.
    if (bytes > capacity_) capacity_ = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    ++drawCalls_;
    glBindVertexArray(0);

    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_BLEND);
    // The mask also governs glClear, so leaving it off would stop later depth clears.
    glDepthMask(GL_TRUE);
}

} // namespace engine
