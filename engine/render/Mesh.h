#pragma once
// A triangle mesh ready for flat, low-poly shading: every triangle has its own three vertices and
// its face normal, so faces never blend into each other. A mesh is either generated (see
// Primitives) or an authored asset file:
//
//     {"type": "Mesh", "fields": {
//         "positions": [[0,0,0], [1,0,0], [0,1,0]],
//         "triangles": [0, 2, 1],
//         "colors": ["FF0000", "00FF00", "0000FF"],          (optional, one per position)
//         "submeshes": [{"triangles": [...]}, ...]}}         (optional, one per material)
//
// Triangles wind clockwise seen from the side they face. Without "submeshes" the mesh has one part
// made of "triangles"; with them, each part takes the matching material of its renderer.
#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/reflect/Asset.h"

#include <string>
#include <vector>

namespace engine {

class Mesh : public Asset {
public:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Color color = Color::white();
    };
    // A run of vertices drawn with one material.
    struct Part {
        int firstVertex = 0;
        int vertexCount = 0;
    };
    struct Submesh {
        std::vector<int> triangles;
        void describe(Fields& f);
    };

    Mesh() = default;
    // Builds a mesh from indexed triangles (clockwise from the front); `colors` is empty or one per
    // position. Each entry of `parts` is one part's index list. Throws std::runtime_error on bad
    // indices or colour counts.
    Mesh(const std::vector<Vector3>& positions, const std::vector<std::vector<int>>& parts,
         const std::vector<Color>& colors = {});

    void describe(Fields& f) override;
    // Checks the file's data and builds the vertices. Bad data is logged with the file's name and
    // leaves the mesh empty.
    void loaded() override;

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<Part>& parts() const { return parts_; }
    // The box around every vertex, in the mesh's own space.
    const Bounds& localBounds() const { return bounds_; }
    int triangleCount() const { return static_cast<int>(vertices_.size() / 3); }

private:
    void build(const std::vector<Vector3>& positions, const std::vector<std::vector<int>>& parts,
               const std::vector<Color>& colors);

    // As read from an asset file.
    std::vector<Vector3> positions_;
    std::vector<int> triangles_;
    std::vector<Color> colors_;
    std::vector<Submesh> submeshes_;

    std::vector<Vertex> vertices_;
    std::vector<Part> parts_;
    Bounds bounds_;
};

} // namespace engine
