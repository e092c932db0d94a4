#include "engine/render/ScenePass.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/render/WaterShader.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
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

// An instance's attributes, as bindInstances points them (the first three rows of its world
// matrix, then its colour), and the point of the mesh they place: in front of every vertex
// source of the pass.
constexpr const char* kInstanceInputs = R"(
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
vec3 instanceWorld(vec3 position) {
    vec4 p = vec4(position, 1.0);
    return vec3(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p));
}
)";

constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform float uShadowNormalOffset;
out vec3 vAmbientLit;
out vec3 vSunLit;
out vec3 vToPoint;
out vec3 vFogColor;
out vec3 vShadow;
out float vOpacity;
void main() {
    vOpacity = iColor.a;
    vec3 world = instanceWorld(aPosition);
    gl_Position = uViewProjection * vec4(world, 1.0);
    // Normals follow the inverse transpose of the model matrix, here from its columns' cross
    // products (the cofactors), so scaled boxes keep true face normals.
    mat3 m = transpose(mat3(iRow0.xyz, iRow1.xyz, iRow2.xyz));
    vec3 c12 = cross(m[1], m[2]);
    float det = dot(m[0], c12);
    vec3 n = c12 * aNormal.x + cross(m[2], m[0]) * aNormal.y + cross(m[0], m[1]) * aNormal.z;
    n = normalize(n * sign(det));
    // Every vertex of a face has the face normal: the light is the same across the face. The sun's
    // part is kept apart, for the shadow map to take away per pixel.
    float sun = max(dot(n, uSunDirection), 0.0);
    vec3 albedo = (aColor * iColor).rgb;
    vAmbientLit = albedo * uAmbient;
    vSunLit = albedo * uSunColor * sun;
    // The way to the point is linear across a face, so its length per pixel is the true distance
    // even on faces thousands of units long. Haze takes the colour of the sky just above the
    // horizon for anything below it.
    vToPoint = world - uCameraPosition;
    vec3 dir = normalize(vToPoint + vec3(0.0, 0.0, 1e-4));
    vFogColor = skyColor(vec3(dir.x, max(dir.y, 0.0), dir.z));
    // Where the point falls in the shadow map, in [0, 1], looked up from a little off the face
    // (more where the sun grazes it), so a wall the sun barely reaches does not shadow itself.
    vec3 offset = n * (uShadowNormalOffset * (1.0 - 0.5 * sun));
    vShadow = (uLightViewProjection * vec4(world + offset, 1.0)).xyz * 0.5 + 0.5;
}
)";

// The lit colour of a pixel: ambient light, plus the sun where the shadow map sees no caster
// between the point and the sun, then the fog by the pixel's own distance. SHADOW_TAPS (1 or 4)
// is set in front of the source for the shadowed forms; without it there is no shadow map.
constexpr const char* kMeshFragment = R"(
in vec3 vAmbientLit;
in vec3 vSunLit;
in vec3 vToPoint;
in vec3 vFogColor;
in vec3 vShadow;
in float vOpacity;
uniform vec2 uFog;
out vec4 fragColor;
// A 4 x 4 ordered pattern: the share of a faded model's pixels left out, in steps of a sixteenth,
// spread evenly so what stands behind it shows through.
const int kScreenDoor[16] = int[16](0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5);
#ifdef SHADOW_TAPS
uniform highp sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec2 uShadowFade;
// How much of the sun reaches the point: each tap compares four texels and blends them (the
// hardware's filtered comparison); four taps 3/4 of a texel apart soften the edge over two texels.
float sunReaches(vec3 s) {
    if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 4
    float h = uShadowTexel * 0.75;
    return 0.25 * (texture(uShadowMap, vec3(s.x - h, s.y - h, s.z)) +
                   texture(uShadowMap, vec3(s.x + h, s.y - h, s.z)) +
                   texture(uShadowMap, vec3(s.x - h, s.y + h, s.z)) +
                   texture(uShadowMap, vec3(s.x + h, s.y + h, s.z)));
#else
    return texture(uShadowMap, s);
#endif
}
#endif
void main() {
    if (vOpacity < 1.0) {
        ivec2 cell = ivec2(gl_FragCoord.xy) & 3;
        if (vOpacity * 16.0 <= float(kScreenDoor[cell.y * 4 + cell.x]) + 0.5) discard;
    }
    float dist = length(vToPoint);
    vec3 lit = vAmbientLit;
#ifdef SHADOW_TAPS
    // Faces turned from the sun have no sunlight to lose; far off the shadows fade out before the
    // map ends, so its edge never shows.
    if (vSunLit.r + vSunLit.g + vSunLit.b > 0.0) {
        float fade = clamp((dist - uShadowFade.x) / max(uShadowFade.y - uShadowFade.x, 1e-3), 0.0, 1.0);
        float reach = fade >= 1.0 ? 1.0 : mix(sunReaches(vShadow), 1.0, fade);
        lit += vSunLit * reach;
    }
#else
    lit += vSunLit;
#endif
    float fog = uFog.y > uFog.x ? clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) : 0.0;
    fragColor = vec4(mix(lit, vFogColor, fog), 1.0);
}
)";

// Into the shadow map only depth is written, as seen from the sun.
constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * vec4(instanceWorld(aPosition), 1.0);
}
)";

constexpr const char* kDepthFragment = R"(
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// The sky works its colour out per vertex: the pixels only take it over.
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

// Needs no vertex buffer. With a 16 x 48 grid, vertex 100 is corner 4 of cell 16, which is column
// 0 of row 1 from the bottom; dx and dy are both 1, so p is (1/16, 2/48) * 2 - 1, about (-0.875,
// -0.917). The view ray is normalized per vertex because skyColor reads its y as the height above
// the horizon.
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

// The sun's disc in the sky: a square of sky around the sun's direction, on the far plane, with a
// bright disc in its middle and a glow fading to nothing at its edge, blended over the sky.
constexpr const char* kSunVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform float uSunSize;
out vec2 vAt;
void main() {
    // Two triangles; the corner comes from the vertex number.
    int i = gl_VertexID;
    vec2 at = vec2((i == 1 || i == 2 || i == 4) ? 1.0 : -1.0, (i == 2 || i == 4 || i == 5) ? 1.0 : -1.0);
    vec3 d = uSunDirection;
    vec3 side = normalize(abs(d.y) > 0.99 ? cross(d, vec3(0.0, 0.0, 1.0)) : cross(vec3(0.0, 1.0, 0.0), d));
    vec3 up = cross(d, side);
    // A direction (w = 0): the same wherever the camera stands; then pushed onto the far plane.
    vec4 clip = uViewProjection * vec4(d + (side * at.x + up * at.y) * uSunSize, 0.0);
    gl_Position = vec4(clip.xy, clip.w, clip.w);
    vAt = at;
}
)";

constexpr const char* kSunFragment = R"(
in vec2 vAt;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    float r = length(vAt);
    float disc = 1.0 - smoothstep(0.24, 0.28, r);
    float glow = (1.0 - smoothstep(0.28, 1.0, r)) * 0.35;
    vec3 colour = mix(uSunColor, vec3(1.0, 1.0, 0.96), disc);
    fragColor = vec4(colour, max(disc, glow * glow * 2.0));
}
)";

// Low-poly clouds low over the horizon, drifting slowly round: each a few flattened octahedra
// ("puffs"), lit by the sun with flat faces and hazed into the horizon colour near it. They are
// directions like the sun (the same wherever the camera stands), on the far plane, so scenery
// always stands in front of them. Everything comes from the vertex and instance numbers.
constexpr const char* kCloudVertex = R"(
uniform mat4 uViewProjection;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyHorizon;
uniform float uDrift;
out vec3 vColor;
float hash(float n) {
    return fract(sin(n) * 43758.5453);
}
void main() {
    int puff = gl_VertexID / 24;
    int v = gl_VertexID - puff * 24;
    int face = v / 3;
    int corner = v - face * 3;
    float cloud = float(gl_InstanceID) + 1.0;
    float k = cloud * 7.31 + float(puff) * 1.93;
    // The face's octant and its three corners on the axes.
    vec3 s = vec3((face - (face / 2) * 2) == 1 ? 1.0 : -1.0, ((face / 2) - (face / 4) * 2) == 1 ? 1.0 : -1.0,
                  face >= 4 ? 1.0 : -1.0);
    vec3 p = corner == 0 ? vec3(s.x, 0.0, 0.0) : corner == 1 ? vec3(0.0, s.y, 0.0) : vec3(0.0, 0.0, s.z);
    vec3 radii = vec3(1.0, 0.42, 0.75) * (0.65 + 0.5 * hash(k));
    vec3 n = normalize(s / radii);
    vec3 offset = vec3((float(puff) - 1.5) * 0.85 + (hash(k + 3.1) - 0.5) * 0.5, hash(k + 5.7) * 0.35,
                       (hash(k + 8.3) - 0.5) * 0.6);
    vec3 local = offset + p * radii;
    float az = hash(cloud * 1.37) * 6.2832 + uDrift * (0.6 + 0.4 * hash(cloud * 9.2));
    float el = radians(4.0 + 15.0 * hash(cloud * 4.7));
    vec3 dir = vec3(sin(az) * cos(el), sin(el), cos(az) * cos(el));
    vec3 east = normalize(vec3(cos(az), 0.0, -sin(az)));
    vec3 up = cross(dir, east);
    float size = 0.045 + 0.035 * hash(cloud * 6.3);
    vec3 at = dir + (east * local.x + up * local.y + dir * local.z) * size;
    vec3 normal = normalize(east * n.x + up * n.y - dir * n.z);
    float sun = max(dot(normal, uSunDirection), 0.0);
    vec3 lit = min(vec3(1.0), vec3(0.97) * (uAmbient + vec3(0.35) + uSunColor * sun * 0.6));
    vColor = mix(lit, uSkyHorizon, 0.55 * (1.0 - smoothstep(0.06, 0.3, dir.y)));
    vec4 clip = uViewProjection * vec4(at, 0.0);
    gl_Position = vec4(clip.xy, clip.w, clip.w);
}
)";
constexpr int kClouds = 14;
constexpr int kCloudVertices = 4 * 24;
// Radians a second the clouds drift round.
constexpr float kCloudDrift = 0.003f;

// Half the side of the sun's square at distance 1 (the disc is about a quarter of it, some 3.5
// degrees across).
constexpr float kSunSize = 0.22f;

// glUniform calls write to the program in use, so p.use() must come before this and the two
// helpers below.
void setVec3(const GlProgram& p, const char* name, const Vector3& v) {
    glUniform3f(p.uniform(name), v.x, v.y, v.z);
}
void setColor3(const GlProgram& p, const char* name, const Color& c) {
    glUniform3f(p.uniform(name), c.r, c.g, c.b);
}

// Uniforms belong to one program, so the mesh and sky programs each need these set, and from the
// same view, or the fog would not match the sky.
void setSkyUniforms(const GlProgram& p, const ScenePass::View& v) {
    setColor3(p, "uSkyTop", v.skyTop);
    setColor3(p, "uSkyHorizon", v.skyHorizon);
    setColor3(p, "uGround", v.ground);
}

// Counted in calls of draw, not in time.
constexpr int kFramesBetweenPurges = 120;

} // namespace

ScenePass::ScenePass(bool gles)
    : gles_(gles),
      meshProgram_("mesh", std::string(kInstanceInputs) + kSkyFunction + kMeshVertex, kMeshFragment, gles),
      skyProgram_("sky", std::string(kSkyFunction) + kSkyVertex, kVertexColorFragment, gles),
      sunProgram_("sun", kSunVertex, kSunFragment, gles),
      cloudProgram_("clouds", kCloudVertex, kVertexColorFragment, gles) {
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
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
}

const GlProgram& ScenePass::litProgram(int taps) {
    GlProgram& p = taps >= 4 ? shadowedProgram4_ : shadowedProgram1_;
    if (!p.valid()) {
        const std::string define = taps >= 4 ? "#define SHADOW_TAPS 4\n" : "#define SHADOW_TAPS 1\n";
        p = GlProgram(taps >= 4 ? "mesh-shadowed-4" : "mesh-shadowed-1",
                      define + kInstanceInputs + kSkyFunction + kMeshVertex, define + kMeshFragment, gles_);
    }
    return p.valid() ? p : meshProgram_;
}

ScenePass::Instance ScenePass::instanceOf(const Matrix4& world, const Color& color) {
    Instance inst;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            inst.rows[r * 4 + c] = world.at(r, c);
    inst.color[0] = color.r;
    inst.color[1] = color.g;
    inst.color[2] = color.b;
    inst.color[3] = color.a;
    return inst;
}

const GlProgram& ScenePass::waterProgram(bool shadowed) {
    GlProgram& p = shadowed ? waterShadowedProgram_ : waterProgram_;
    if (!p.valid()) {
        const std::string define = shadowed ? "#define SHADOW_TAPS 1\n" : "";
        p = GlProgram(shadowed ? "water-shadowed" : "water",
                      define + kInstanceInputs + kSkyFunction + water::kVertex,
                      define + kSkyFunction + water::kFragment, gles_);
    }
    return p;
}

void ScenePass::addWater(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world,
                         const Color& color, float distance, float waveHeight) {
    Water w;
    w.mesh = mesh;
    w.part = part;
    w.distance = distance;
    w.waveHeight = waveHeight;
    w.instance = instanceOf(world, color);
    water_.push_back(std::move(w));
}

void ScenePass::useLit(const GlProgram& program, const View& v, bool shadowed) {
    program.use();
    glUniformMatrix4fv(program.uniform("uViewProjection"), 1, GL_FALSE, v.viewProjection.m.data());
    glUniformMatrix4fv(program.uniform("uLightViewProjection"), 1, GL_FALSE, v.lightViewProjection.m.data());
    setVec3(program, "uSunDirection", v.sunDirection);
    setColor3(program, "uSunColor", v.sunColor);
    setColor3(program, "uAmbient", v.ambient);
    setVec3(program, "uCameraPosition", v.cameraPosition);
    glUniform2f(program.uniform("uFog"), v.fogStart, v.fogEnd);
    setSkyUniforms(program, v);
    if (shadowed) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowTexture_);
        glUniform1i(program.uniform("uShadowMap"), 0);
        glUniform1f(program.uniform("uShadowTexel"), 1.0f / static_cast<float>(shadowSize_));
        glUniform2f(program.uniform("uShadowFade"), v.shadowFadeStart, v.shadowFadeEnd);
        glUniform1f(program.uniform("uShadowNormalOffset"), 2.0f * v.shadowTexelWorld);
    }
}

void ScenePass::drawWater(const View& v, bool shadowed, size_t first) {
    const GlProgram& program = waterProgram(shadowed);
    if (!program.valid()) return;
    useLit(program, v, shadowed);
    // The swell's phase: game time, kept small enough for a float's precision.
    glUniform1f(program.uniform("uTime"), static_cast<float>(std::fmod(v.time, 10000.0)));
    for (size_t i = 0; i < water_.size(); ++i) {
        const Water& w = water_[i];
        const Mesh::Part& part = w.mesh->parts()[static_cast<size_t>(w.part)];
        glBindVertexArray(gpuMesh(w.mesh).vao);
        bindInstances(first + i);
        glUniform1f(program.uniform("uWaveHeight"), w.waveHeight);
        glDrawArraysInstanced(GL_TRIANGLES, part.firstVertex, part.vertexCount, 1);
        ++drawCalls_;
        ++instances_;
    }
    glBindVertexArray(0);
    if (shadowed) glBindTexture(GL_TEXTURE_2D, 0);
}

bool ScenePass::prepareShadowMap(int size) {
    if (!shadowMapsWork_) return false;
    if (shadowTexture_ && shadowSize_ == size) return true;
    if (!depthProgram_.valid()) {
        depthProgram_ =
            GlProgram("shadow-depth", std::string(kInstanceInputs) + kDepthVertex, kDepthFragment, gles_);
        if (!depthProgram_.valid()) {
            shadowMapsWork_ = false;
            return false;
        }
    }
    if (!shadowTexture_) glGenTextures(1, &shadowTexture_);
    if (!shadowFramebuffer_) glGenFramebuffers(1, &shadowFramebuffer_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        Log::error(
            "Renderer: no shadow map here (the depth texture cannot be drawn into); drop shadows only");
        shadowMapsWork_ = false;
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
        return false;
    }
    shadowSize_ = size;
    return true;
}

void ScenePass::bindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = first * sizeof(Instance);
    const GLsizei stride = sizeof(Instance);
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + row * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

void ScenePass::drawShadowMap(const View& v) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // The faces towards the sun, pushed back a little (more where they slope), so a lit face never
    // shadows itself.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    depthProgram_.use();
    glUniformMatrix4fv(depthProgram_.uniform("uLightViewProjection"), 1, GL_FALSE,
                       v.lightViewProjection.m.data());
    size_t first = 0;
    for (size_t i : batchOrder_) {
        const Batch& b = batches_[i];
        const size_t count = b.instances.size();
        const size_t casting = count - b.firstCasting;
        if (count > 0 && casting > 0) {
            const Mesh::Part& part = b.mesh->parts()[static_cast<size_t>(b.part)];
            glBindVertexArray(gpuMesh(b.mesh).vao);
            bindInstances(first + b.firstCasting);
            glDrawArraysInstanced(GL_TRIANGLES, part.firstVertex, part.vertexCount,
                                  static_cast<GLsizei>(casting));
            ++shadowDrawCalls_;
            shadowInstances_ += static_cast<int>(casting);
        }
        first += count;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, v.width, v.height);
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
            batches_[index].nearest = std::numeric_limits<float>::max();
            batches_[index].flat = true;
            return index;
        }
        if (slot.mesh == mesh.get() && slot.part == part) return slot.index;
    }
}

void ScenePass::add(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world,
                    const Color& color, float distance, float size, int role) {
    if (!(role & (kDrawn | kCasts))) return;
    Batch& b = batches_[batchFor(mesh, part)];
    if (role & kDrawn) {
        b.largest = std::max(b.largest, size);
        b.nearest = std::min(b.nearest, std::sqrt(distance) - std::sqrt(size));
        b.flat = b.flat && (role & kFlat);
    }
    const int group = !(role & kCasts) ? 0 : (role & kDrawn) ? 1 : 2;
    b.nearFirst.push_back({group, distance, static_cast<uint32_t>(b.instances.size())});
    b.instances.push_back(instanceOf(world, color));
}

// Returns the mesh's vertex array, uploading the vertices on first use. While the same mesh object
// lives, its entry is taken as up to date, so later changes to its vertices are not picked up.
ScenePass::GpuMesh& ScenePass::gpuMesh(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh.get()];
    // The address alone does not prove it is the same mesh: a new one may have been allocated
    // where a dead one was. The weak pointer tells them apart, and the old GL objects are then
    // refilled.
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
    // A divisor of 1 steps these attributes once per instance instead of once per vertex. Their
    // pointers are set in draw, because the offset into the instance buffer differs for each
    // batch.
    for (GLuint a = 3; a <= 6; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return g;
}

// The weak pointers do not keep meshes alive, so an expired one means that nobody can submit that
// mesh again and its GL objects can go.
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
    shadowDrawCalls_ = 0;
    shadowInstances_ = 0;
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);

    // All instances of the frame go up in one buffer, batch after batch: in each the drawn ones
    // near first, then those that only cast a shadow.
    batchOrder_.clear();
    for (size_t i = 0; i < batchCount_; ++i)
        batchOrder_.push_back(i);
    // Front to back: what stands up by its nearest reach, then what lies flat, smallest first.
    std::sort(batchOrder_.begin(), batchOrder_.end(), [this](size_t a, size_t b) {
        const Batch& x = batches_[a];
        const Batch& y = batches_[b];
        if (x.flat != y.flat) return y.flat;
        return x.flat ? x.largest < y.largest : x.nearest < y.nearest;
    });
    upload_.clear();
    bool anyCasting = false;
    for (size_t i : batchOrder_) {
        Batch& b = batches_[i];
        std::sort(b.nearFirst.begin(), b.nearFirst.end());
        b.drawn = 0;
        b.firstCasting = b.nearFirst.size();
        for (size_t k = 0; k < b.nearFirst.size(); ++k) {
            const Entry& e = b.nearFirst[k];
            if (e.group < 2) b.drawn = k + 1;
            if (e.group > 0 && b.firstCasting == b.nearFirst.size()) b.firstCasting = k;
            upload_.push_back(b.instances[e.instance]);
        }
        anyCasting = anyCasting || b.firstCasting < b.nearFirst.size();
    }
    // The water after the batches, near first.
    const size_t firstWater = upload_.size();
    std::sort(water_.begin(), water_.end());
    for (const Water& w : water_)
        upload_.push_back(w.instance);
    if (!upload_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const size_t bytes = upload_.size() * sizeof(Instance);
        if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
        // Fresh storage each frame (orphaning): no waiting for the GPU to finish with the last one.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload_.data());
    }

    // The sun's view first, into the shadow map; the scene then reads it.
    // Nothing casting: the scene is drawn without the map.
    const bool shadowed =
        anyCasting && v.shadowMapSize > 0 && meshProgram_.valid() && prepareShadowMap(v.shadowMapSize);
    if (shadowed) drawShadowMap(v);

    // The sky covers every pixel the scenery leaves: only depth needs clearing, unless the sky's
    // shader failed.
    glClearColor(v.skyHorizon.r, v.skyHorizon.g, v.skyHorizon.b, 1.0f);
    glClear(skyProgram_.valid() ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (!upload_.empty() && meshProgram_.valid()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        useLit(shadowed ? litProgram(v.shadowTaps) : meshProgram_, v, shadowed);

        size_t first = 0;
        for (size_t i : batchOrder_) {
            const Batch& b = batches_[i];
            const size_t count = b.instances.size();
            if (count == 0) continue;
            if (b.drawn > 0) {
                const Mesh::Part& part = b.mesh->parts()[static_cast<size_t>(b.part)];
                GpuMesh& g = gpuMesh(b.mesh);
                glBindVertexArray(g.vao);
                bindInstances(first);
                glDrawArraysInstanced(GL_TRIANGLES, part.firstVertex, part.vertexCount,
                                      static_cast<GLsizei>(b.drawn));
                ++drawCalls_;
                instances_ += static_cast<int>(b.drawn);
            }
            first += count;
        }
        glBindVertexArray(0);
        if (shadowed) glBindTexture(GL_TEXTURE_2D, 0);
        // The water over what lies under it (the scenery is drawn; its hidden pixels are skipped).
        if (!water_.empty()) drawWater(v, shadowed, firstWater);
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
        // The sun over the sky, where no scenery stands before it; not once it has set.
        if (sunProgram_.valid() && v.sunDirection.y > -0.05f) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            sunProgram_.use();
            glUniformMatrix4fv(sunProgram_.uniform("uViewProjection"), 1, GL_FALSE,
                               v.viewProjection.m.data());
            setVec3(sunProgram_, "uSunDirection", v.sunDirection);
            const float peak = std::max({v.sunColor.r, v.sunColor.g, v.sunColor.b, 1e-3f});
            glUniform3f(sunProgram_.uniform("uSunColor"), v.sunColor.r / peak, v.sunColor.g / peak,
                        v.sunColor.b / peak);
            glUniform1f(sunProgram_.uniform("uSunSize"), kSunSize);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++drawCalls_;
            glDisable(GL_BLEND);
        }
        // The clouds over the sky and the sun.
        if (cloudProgram_.valid()) {
            cloudProgram_.use();
            glUniformMatrix4fv(cloudProgram_.uniform("uViewProjection"), 1, GL_FALSE,
                               v.viewProjection.m.data());
            setVec3(cloudProgram_, "uSunDirection", v.sunDirection);
            setColor3(cloudProgram_, "uSunColor", v.sunColor);
            setColor3(cloudProgram_, "uAmbient", v.ambient);
            setColor3(cloudProgram_, "uSkyHorizon", v.skyHorizon);
            glUniform1f(cloudProgram_.uniform("uDrift"),
                        static_cast<float>(std::fmod(v.time * kCloudDrift, 6.283185307)));
            glDrawArraysInstanced(GL_TRIANGLES, 0, kCloudVertices, kClouds);
            ++drawCalls_;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
    }

    water_.clear();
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
