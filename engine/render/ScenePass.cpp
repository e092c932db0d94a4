#include "engine/render/ScenePass.h"

#include "engine/core/Assert.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

namespace {

// The sky's colour in a view direction: the horizon colour blending up to the zenith colour, and
// quickly down into the ground colour below the horizon. Fog uses the same colour, so the town
// fades into the sky behind it.
constexpr const char* kSkyFunction = R"(
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
vec3 skyColor(vec3 dir) {
    float e = dir.y;
    if (e >= 0.0) return mix(uSkyHorizon, uSkyTop, sqrt(min(e, 1.0)));
    return mix(uSkyHorizon, uGround, smoothstep(0.0, 0.08, -e));
}
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec2 uFog;
out vec3 vColor;
void main() {
    vec4 p = vec4(aPosition, 1.0);
    vec3 world = vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
    gl_Position = uViewProjection * vec4(world, 1.0);
    // Normals follow the inverse transpose of the model matrix, here from its columns' cross
    // products (the cofactors), so scaled boxes keep true face normals.
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    vec3 c12 = cross(m[1], m[2]);
    float det = dot(m[0], c12);
    vec3 n = c12 * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z;
    n = normalize(n * sign(det));
    // Every vertex of a face has the face normal: the light is the same across the face.
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 lit = (aColor * iColor).rgb * (uAmbient + uSunColor * sun);
    // Fog per vertex too: per pixel it would cost as much as the rest of the drawing on a software
    // renderer, and faces are small enough (the ground plane is a grid) for the difference not to
    // show. Haze takes the colour of the sky just above the horizon for anything below it.
    vec3 toPoint = world - uCameraPosition;
    float dist = length(toPoint);
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    vec3 dir = toPoint / max(dist, 1e-4);
    vColor = mix(lit, skyColor(vec3(dir.x, max(dir.y, 0.0), dir.z)), fog);
}
)";

// Mesh and sky both work their colour out per vertex: the pixels only take it over.
constexpr const char* kVertexColorFragment = R"(
in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// The sky is a grid over the screen with its colour worked out at the grid's corners: per pixel,
// even this small gradient costs a software renderer as much as the whole town. The grid is fine
// enough for the quick blend into the ground colour under the horizon.
constexpr int kSkyColumns = 16;
constexpr int kSkyRows = 48;

constexpr const char* kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform ivec2 uGrid;
out vec3 vColor;
void main() {
    // Six vertices a cell, two triangles; the cell and corner come from the vertex number.
    int cell = gl_VertexID / 6;
    int corner = gl_VertexID - cell * 6;
    int dx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int dy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = vec2(float(cell - (cell / uGrid.x) * uGrid.x + dx) / float(uGrid.x),
                  float(cell / uGrid.x + dy) / float(uGrid.y)) * 2.0 - 1.0;
    vColor = skyColor(normalize(uForward + p.x * uRight + p.y * uUp));
    // On the far plane: drawn only where no scenery is.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

void setVec3(const GlProgram& p, const char* name, const Vector3& v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}
void setColor3(const GlProgram& p, const char* name, const Color& c) {
    glUniform3f(p.uniform(name), c.r, c.g, c.b);
}

void setSkyUniforms(const GlProgram& p, const ScenePass::View& v) {
    setColor3(p, "uSkyTop", v.skyTop);
    setColor3(p, "uSkyHorizon", v.skyHorizon);
    setColor3(p, "uGround", v.ground);
}

constexpr int kFramesBetweenPurges = 120;

} // namespace

ScenePass::ScenePass(bool gles)
    : meshProgram_("mesh", std::string(kSkyFunction) + kMeshVertex, kVertexColorFragment, gles),
      skyProgram_("sky", std::string(kSkyFunction) + kSkyVertex, kVertexColorFragment, gles) {
    glGenVertexArrays(1, &skyVao_);
    glGenBuffers(1, &instanceBuffer_);
}

ScenePass::~ScenePass() {
    for (auto& [key, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &skyVao_);
}

namespace {

// Where a mesh part's search starts in a table of mask + 1 slots (a Fibonacci hash, as the
// pointers' low bits are all alike).
size_t firstSlot(const Mesh* mesh, int part, size_t mask) {
    const uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(mesh)) ^
                         (static_cast<uint64_t>(static_cast<uint32_t>(part)) << 48);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 24) & mask;
}

} // namespace

size_t ScenePass::batchFor(const std::shared_ptr<const Mesh>& mesh, int part) {
    // At most half full: the table doubles (a frame with more batches than any before) and the
    // frame's entries move over.
    if ((batchCount_ + 1) * 2 > batchSlots_.size()) {
        std::vector<BatchSlot> old = std::move(batchSlots_);
        batchSlots_.assign(std::max<size_t>(64, old.size() * 2), BatchSlot{});
        [[maybe_unused]] const size_t count = batchCount_;
        batchCount_ = 0;
        for (const BatchSlot& o : old)
            if (o.frame == batchFrame_) {
                const size_t mask = batchSlots_.size() - 1;
                size_t i = firstSlot(o.mesh, o.part, mask);
                while (batchSlots_[i].frame == batchFrame_)
                    i = (i + 1) & mask;
                batchSlots_[i] = o;
                ++batchCount_;
            }
        ZV_ASSERT(batchCount_ == count, "the scene pass lost a batch while growing its table");
    }
    const size_t mask = batchSlots_.size() - 1;
    size_t i = firstSlot(mesh.get(), part, mask);
    for (;; i = (i + 1) & mask) {
        BatchSlot& slot = batchSlots_[i];
        if (slot.frame != batchFrame_) {
            const size_t index = batchCount_++;
            slot = BatchSlot{mesh.get(), part, batchFrame_, static_cast<uint32_t>(index)};
            if (batches_.size() <= index) batches_.emplace_back();
            batches_[index].mesh = mesh;
            batches_[index].part = part;
            batches_[index].largest = 0;
            return index;
        }
        if (slot.mesh == mesh.get() && slot.part == part) return slot.index;
    }
}

void ScenePass::add(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world,
                    const Color& color, float distance, float size) {
    Batch& b = batches_[batchFor(mesh, part)];
    b.largest = std::max(b.largest, size);
    b.nearFirst.emplace_back(distance, static_cast<uint32_t>(b.instances.size()));
    Instance inst;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            inst.rows[r * 4 + c] = world.at(r, c);
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    b.instances.push_back(inst);
}

ScenePass::GpuMesh& ScenePass::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    if (g.vao && g.source.lock() == mesh) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
    }
    g.source = mesh;
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const auto& verts = mesh->vertices();
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Mesh::Vertex)), verts.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Mesh::Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Mesh::Vertex, color)));
    for (GLuint a = 3; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g;
}

void ScenePass::releaseStaleMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScenePass::draw(const View& v) {
    drawCalls_ = 0;
    instances_ = 0;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The sky covers every pixel the scenery leaves: only depth needs clearing, unless the sky's
    // shader failed.
    glClearColor(v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b, 1.0f);
    glClear(skyProgram_.valid() ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // All instances of the frame go up in one buffer, batch after batch, each batch near first.
    batchOrder_.clear();
    for (size_t i = 0; i < batchCount_; ++i)
        batchOrder_.push_back(i);
    std::sort(batchOrder_.begin(), batchOrder_.end(),
              [this](size_t a, size_t b) { return batches_[a].largest < batches_[b].largest; });
    upload_.clear();
    for (size_t i : batchOrder_) {
        Batch& b = batches_[i];
        std::sort(b.nearFirst.begin(), b.nearFirst.end());
        for (const auto& [distance, index] : b.nearFirst)
            upload_.push_back(b.instances[index]);
    }
    if (!upload_.empty() && meshProgram_.valid()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        meshProgram_.use();
        glUniformMatrix4fv(meshProgram_.uniform("uViewProjection"), 1, GL_FALSE, v.viewProjection.m.data());
        setVec3(meshProgram_, "uSunDirection", v.sunDirection);
        setColor3(meshProgram_, "uSunColor", v.sunColor);
        setColor3(meshProgram_, "uAmbient", v.ambient);
        setVec3(meshProgram_, "uCameraPosition", v.cameraPosition);
        glUniform2f(meshProgram_.uniform("uFog"), v.fogStart, v.fogEnd);
        setSkyUniforms(meshProgram_, v);

        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const size_t bytes = upload_.size() * sizeof(Instance);
        if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
        // Fresh storage each frame (orphaning): no waiting for the GPU to finish with the last one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());

        size_t first = 0;
        for (size_t i : batchOrder_) {
            const Batch& b = batches_[i];
            const size_t count = b.instances.size();
            if (count == 0) continue;
            const Mesh::Part& part = b.mesh->parts()[static_cast<size_t>(b.part)];
            GpuMesh& g = gpuMesh(b.mesh);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            const size_t base = first * sizeof(Instance);
            const GLsizei stride = sizeof(Instance);
            for (GLuint row = 0; row < 3; ++row)
                glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(base + row * 4 * sizeof(float)));
            glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(base + offsetof(Instance, color)));
            glDrawArraysInstanced(GL_TRIANGLES, part.firstVertex, part.vertexCount,
                                  static_cast<GLsizei>(count));
            ++drawCalls_;
            instances_ += static_cast<int>(count);
            first += count;
        }
        glBindVertexArray(0);
    }

    // The sky last, only where no scenery was drawn: it sits on the far plane and passes the depth
    // test only where the depth is still clear, so its pixels are shaded once.
    if (skyProgram_.valid()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        skyProgram_.use();
        setSkyUniforms(skyProgram_, v);
        setVec3(skyProgram_, "uRight", v.right);
        setVec3(skyProgram_, "uUp", v.up);
        setVec3(skyProgram_, "uForward", v.forward);
        glUniform2i(skyProgram_.uniform("uGrid"), kSkyColumns, kSkyRows);
        glBindVertexArray(skyVao_);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        ++drawCalls_;
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    // Batches keep their storage for the next frame; only their contents go.
    for (Batch& b : batches_) {
        b.instances.clear();
        b.nearFirst.clear();
        b.mesh.reset();
    }
    // Every slot of the table is free again for the next frame.
    batchCount_ = 0;
    if (++batchFrame_ == 0) {
        for (BatchSlot& slot : batchSlots_)
            slot.frame = 0;
        batchFrame_ = 1;
    }
    if (++framesSincePurge_ >= kFramesBetweenPurges) {
        framesSincePurge_ = 0;
        releaseStaleMeshes();
    }
}

} // namespace engine
