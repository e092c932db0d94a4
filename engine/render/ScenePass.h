#pragma once
// The GL side of the 3D scene: the sky behind everything, then every mesh part in one instanced
// draw per (mesh, part), lit by the sun and the ambient light with one flat colour per face and
// faded into the sky with distance.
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
    };

    explicit ScenePass(bool gles);
    ~ScenePass();
    ScenePass(const ScenePass&) = delete;
    ScenePass& operator=(const ScenePass&) = delete;

    // Queues one part of a mesh for this frame. `distance` (from the camera) and `size` (of its
    // bounds) order the drawing: near before far within a batch, batches of small things before
    // those of big ones (the ground), so hidden pixels fail the depth test before they are shaded.
    void add(const std::shared_ptr<const Mesh>& mesh, int part, const Matrix4& world, const Color& color,
             float distance, float size);
    // Clears to the sky, draws everything queued, and empties the queue.
    void draw(const View& view);

    int drawCalls() const { return drawCalls_; }
    int instances() const { return instances_; }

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
    struct Batch {
        std::shared_ptr<const Mesh> mesh;
        int part = 0;
        float largest = 0;
        std::vector<Instance> instances;
        std::vector<std::pair<float, uint32_t>> nearFirst; // distance, instance
    };

    GpuMesh& gpuMesh(const std::shared_ptr<const Mesh>& mesh);
    void releaseStaleMeshes();

    GlProgram meshProgram_;
    GlProgram skyProgram_;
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
