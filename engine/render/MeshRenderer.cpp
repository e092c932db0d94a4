/*
 * Works out which mesh an object shows, which material each part takes, and where the result lies
 * in the world. Mesh lookup and pose are computed on demand and cached in mutable members, so the
 * const getters may update them. Setting or describing the mesh drops the lookup, and a changed
 * pose version or mesh pointer renews the matrix and box.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"

#include <cmath>

namespace engine {

void MeshRenderer::describe(Fields& f) {
    // Whoever describes the fields may write them: find the mesh again at the next use.
    resolvedOnce_ = false;
    f.field("mesh", meshName_);
    f.field("meshAsset", meshAsset_);
    f.field("materials", materials_);
}

void MeshRenderer::onEnable() {
    world().system<Renderer>().add(this);
}
void MeshRenderer::onDisable() {
    world().system<Renderer>().remove(this);
}

void MeshRenderer::setMesh(std::string builtInName) {
    meshName_ = std::move(builtInName);
    // An asset would win over the name, so it has to go for the new name to take effect.
    meshAsset_.reset();
    resolvedOnce_ = false;
}

// The built-in name is kept, so passing nullptr falls back to it.
void MeshRenderer::setMesh(std::shared_ptr<Mesh> asset) {
    meshAsset_ = std::move(asset);
    resolvedOnce_ = false;
}

const std::shared_ptr<const Mesh>& MeshRenderer::sharedMesh() const {
    if (!resolvedOnce_) {
        // Set before the lookup, so an unknown name is logged once and not at every use.
        resolvedOnce_ = true;
        resolved_ = meshAsset_ ? meshAsset_ : Primitives::builtIn(meshName_);
        if (!resolved_ && !meshName_.empty() && object())
            Log::write("MeshRenderer on '", object()->path(), "': no built-in mesh named '", meshName_, "'");
    }
    return resolved_;
}

Material* MeshRenderer::material(size_t part) const {
    if (materials_.empty()) return nullptr;
    // With 2 materials, part 0 takes the first and parts 1, 2 and 5 all take the second. The
    // chosen entry may itself be null.
    return materials_[std::min(part, materials_.size() - 1)].get();
}

void MeshRenderer::refreshPose() const {
    const Mesh* m = mesh();
    // The mesh is compared too, because swapping it changes the box while the pose version stays
    // the same.
    if (!object() || (poseVersion_ == object()->poseVersion() && poseMesh_ == m)) return;
    poseVersion_ = object()->poseVersion();
    poseMesh_ = m;
    world_ = Matrix4::trs(object()->position(), object()->rotation(), object()->lossyScale());
    if (!m) {
        bounds_ = Bounds(object()->position(), Vector3::zero());
        return;
    }
    // A transformed box: the centre moves with the matrix, the extents grow by the absolute axes.
    const Bounds& local = m->localBounds();
    // Absolute values keep negative matrix entries from shrinking the box: a quarter turn about y
    // takes extents (1, 2, 3) to (3, 2, 1).
    Vector3 extents;
    for (int r = 0; r < 3; ++r)
        extents[r] = std::abs(world_.at(r, 0)) * local.extents.x +
                     std::abs(world_.at(r, 1)) * local.extents.y +
                     std::abs(world_.at(r, 2)) * local.extents.z;
    bounds_.center = world_.transformPoint(local.center);
    bounds_.extents = extents;
}

Bounds MeshRenderer::bounds() const {
    refreshPose();
    return bounds_;
}

const Matrix4& MeshRenderer::worldMatrix() const {
    refreshPose();
    return world_;
}

} // namespace engine
