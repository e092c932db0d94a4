#pragma once
// Draws a mesh at its object's pose with its materials: part i of the mesh takes material i (the
// last material serves any further parts). Disabling the component hides the model.
//
// The mesh is a built-in one by name ("Box", "Sphere", ... see Primitives) or an authored mesh
// asset, which wins when both are set.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class MeshRenderer : public ComponentOf<MeshRenderer> {
public:
    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    const std::string& meshName() const { return meshName_; }
    void setMesh(std::string builtInName);
    void setMesh(std::shared_ptr<Mesh> asset);
    // The mesh drawn; nullptr when the name is unknown and no asset is set.
    const Mesh* mesh() const { return sharedMesh().get(); }
    const std::shared_ptr<const Mesh>& sharedMesh() const;

    const std::vector<std::shared_ptr<Material>>& materials() const { return materials_; }
    void setMaterials(std::vector<std::shared_ptr<Material>> materials) { materials_ = std::move(materials); }
    // The material of mesh part `part`; nullptr when there is none (drawn white).
    Material* material(size_t part = 0) const;

    // How much of the model is drawn, 0 to 1: below 1 a screen-door pattern leaves that share of
    // its pixels out, so what stands behind shows through (the game camera fades what comes
    // between it and the bird). Set from code; scenes do not store it.
    float opacity = 1.0f;

    // The box around the drawn mesh in world space; an empty box at the object's position when
    // there is no mesh.
    Bounds bounds() const;
    // The object's world transform as drawn.
    const Matrix4& worldMatrix() const;

private:
    friend class Renderer;
    void refreshPose() const;

    std::string meshName_;
    std::shared_ptr<Mesh> meshAsset_;
    std::vector<std::shared_ptr<Material>> materials_;

    mutable std::shared_ptr<const Mesh> resolved_; // the asset, or the built-in mesh of the name
    mutable bool resolvedOnce_ = false;
    mutable uint32_t poseVersion_ = 0;
    mutable const Mesh* poseMesh_ = nullptr;
    mutable Matrix4 world_;
    mutable Bounds bounds_;
    int slot_ = -1; // place in the renderer's list while enabled
};

} // namespace engine
