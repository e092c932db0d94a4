#pragma once
// The GL side of the 3D scene: the sky with the sun's disc behind everything, then every mesh part in one
// instanced draw per (mesh, part), lit by the sun and the ambient light with one flat colour per face,
// darkened where the sun's shadow map says something stands between it and the sun, and faded
// into the sky with distance (per pixel).
#include "engine/core/Color.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class ScenePass {
public:
    // What one frame is seen with.
    struct View {
        Matrix4 viewProjection;
        Vector3 cameraPosition;
        // The camera's axes scaled to the picture's half-extent at distance 1, for the sky.
        Vector3 right, up, forward;
        Color skyTop, skyHorizon, ground;
        // No fog when fogEnd <= fogStart.
        float fogStart = 0, fogEnd = 0;
        // Towards the sun, unit length.
        Vector3 sunDirection;
        Color sunColor;
        Color ambient;
        // The drawable's size, restored after the shadow map is drawn.
        int width = 0, height = 0;
        // The sun's shadow map: its side in texels (0: none this frame), the world-to-map
        // projection, how many filtered taps soften its edges (1 or 4), and the distances over
        // which shadows fade out before the map ends.
        int shadowMapSize = 0;
        int shadowTaps = 1;
        Matrix4 lightViewProjection;
        float shadowFadeStart = 0, shadowFadeEnd = 0;
        // The side of one shadow-map texel in world units.
        float shadowTexelWorld = 0;
        // Game time in seconds, for the clouds' drift.
        double time = 0;
    };
    // What an added part is for this frame: drawn (in the camera's view), casting a shadow into the
    // sun's map, or both; kFlat marks what lies flat (ground, sea, paving), which everything else
    // stands on and is drawn after it.
    static constexpr int kDrawn = 1;
    static constexpr int kCasts = 2;
    static constexpr int kFlat = 4;

    explicit ScenePass(bool gles);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Queues one part of a mesh for this frame. `distance` (squared, from the camera to the middle
    // of its bounds) and `size` (the squared half-diagonal of its bounds) order the drawing front
    // to back: batches by the nearest surface they may have, the flat ones last and the biggest of
    // them (the ground) at the very end; near before far within a batch. Hidden pixels then fail
    // the depth test before they are shaded.
    // `role` says whether it is drawn, casts a shadow, or both (kDrawn | kCasts).
    void add(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world, const Color& color,
             float distance, float size, int role = kDrawn);
    // Queues one part of a water surface for this frame: drawn with the water's shader after the
    // rest of the scenery, near first, its swell `waveHeight` units high. Water casts no shadow.
    void addWater(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world, const Color& color,
                  float distance, float waveHeight);
    // Clears to the sky, draws everything queued, and empties the queue.
    void draw(const View& view);

    int drawCalls() const { return drawCalls_; }
    int instances() const { return instances_; }
    // Draws into the shadow map in the last frame, and the instances they drew.
    int shadowDrawCalls() const { return shadowDrawCalls_; }
    int shadowInstances() const { return shadowInstances_; }
    // False once the shadow map could not be made here (no depth texture target): frames then go
    // on without it.
    bool shadowMapsWork() const { return shadowMapsWork_; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source; // a new mesh at the same address is uploaded again
        unsigned vao = 0;
        unsigned vbo = 0;
    };
    // One instance: the first three rows of the world matrix and the colour.
    struct Instance {
        float rows[12];
        float color[4];
    };
    // An instance's place in the upload: drawn ones that cast no shadow first, then drawn ones that
    // do, then those only casting; near before far within each group.
    struct Entry {
        int group = 0;
        float distance = 0;
        uint32_t instance = 0;
        bool operator<(const Entry& o) const {
            return group != o.group ? group < o.group : distance < o.distance;
        }
    };
    struct Batch {
        std::shared_ptr<const Mesh> mesh;
        int part = 0;
        float largest = 0;
        // How near the camera a drawn instance's bounds may reach; whether they all lie flat.
        float nearest = 0;
        bool flat = true;
        std::vector<Instance> instances;
        std::vector<Entry> nearFirst;
        // Counted in draw(): the drawn instances come first in the upload, the casting ones from
        // firstCasting (a batch's drawn and casting ranges overlap in the middle group).
        size_t drawn = 0;
        size_t firstCasting = 0;
    };

    GpuMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    void releaseStaleMeshes();
    // Points a mesh's per-instance attributes at the instance `first` of the upload.
    void bindInstances(size_t first);
    // The shadow map's depth texture and its framebuffer, made (or remade) at `size` texels.
    bool prepareShadowMap(int size);
    void drawShadowMap(const View& view);
    const GlProgram& litProgram(int taps);
    // The water's shader, with the shadow map or without; made when water is first drawn.
    const GlProgram& waterProgram(bool shadowed);
    // The instance data of a world matrix and a colour.
    static Instance instanceOf(const Matrix4& world, const Color& color);
    // Uses a lit program (the scene's or the water's) with the frame's view, light, fog and sky, and
    // the shadow map when the frame has one.
    void useLit(const GlProgram& program, const View& view, bool shadowed);
    // Draws the frame's water from the instance `first` of the upload on.
    void drawWater(const View& view, bool shadowed, size_t first);

    bool gles_ = false;
    GlProgram meshProgram_;
    GlProgram shadowedProgram1_;
    GlProgram shadowedProgram4_;
    GlProgram depthProgram_;
    unsigned shadowTexture_ = 0;
    unsigned shadowFramebuffer_ = 0;
    int shadowSize_ = 0;
    bool shadowMapsWork_ = true;
    int shadowDrawCalls_ = 0;
    int shadowInstances_ = 0;
    GlProgram waterProgram_;
    GlProgram waterShadowedProgram_;
    struct Water {
        std::shared_ptr<const Mesh> mesh;
        int part = 0;
        float distance = 0;
        float waveHeight = 0;
        Instance instance;
        bool operator<(const Water& o) const { return distance < o.distance; }
    };
    std::vector<Water> water_;
    GlProgram skyProgram_;
    GlProgram sunProgram_;
    GlProgram cloudProgram_;
    unsigned skyVao_ = 0;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    std::map<const Mesh*, GpuMesh> meshes_;
    // The frame's batch of a mesh part: an open-addressing table reused frame to frame (a slot
    // belongs to this frame when its `frame` is batchFrame_), so finding a batch allocates nothing.
    struct BatchSlot {
        const Mesh* mesh = nullptr;
        int part = 0;
        uint32_t frame = 0;
        uint32_t index = 0;
    };
    size_t batchFor(const std::shared_ptr<const Mesh>& mesh, int part);
    std::vector<BatchSlot> batchSlots_;
    uint32_t batchFrame_ = 1;
    size_t batchCount_ = 0; // batches of this frame
    std::vector<Batch> batches_;
    std::vector<Instance> upload_;
    std::vector<size_t> batchOrder_;
    int drawCalls_ = 0;
    int instances_ = 0;
    int framesSincePurge_ = 0;
};

} // namespace engine
