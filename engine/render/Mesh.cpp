/*
 * Expands indexed triangles into separate vertices with flat normals, recording a vertex range for
 * each part and one box around them all. Generated meshes enter through the constructor, asset
 * files through describe and then loaded; both end in build, which checks the data as it goes and
 * throws on the first error. The constructor lets that exception out, while loaded catches it and
 * leaves an empty mesh.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

#include <stdexcept>
#include <string>

namespace engine {

void Mesh::Submesh::describe(Fields& f) {
    f.field("triangles", triangles);
}

Mesh::Mesh(const std::vector<Vector3>& positions, const std::vector<std::vector<int>>& parts,
           const std::vector<Color>& colors) {
    build(positions, parts, colors);
}

// These lists hold data only between reading a file and loaded(), which empties them; a mesh made
// by the constructor never fills them.
void Mesh::describe(Fields& f) {
    f.field("positions", positions_);
    f.field("triangles", triangles_);
    f.field("colors", colors_);
    f.field("submeshes", submeshes_);
}

void Mesh::loaded() {
    std::vector<std::vector<int>> parts;
    for (const Submesh& s : submeshes_)
        parts.push_back(s.triangles);
    // A file without submeshes still yields one part, even when its triangle list is empty.
    if (parts.empty()) parts.push_back(triangles_);
    try {
        if (!triangles_.empty() && !submeshes_.empty())
            throw std::runtime_error("give either \"triangles\" or \"submeshes\", not both");
        build(positions_, parts, colors_);
    } catch (const std::runtime_error& e) {
        // A bad model file costs the model, not the game.
        Log::write(path(), ": ", e.what(), "; the mesh stays empty");
        // build may have thrown halfway, with earlier triangles already stored, so all its results
        // are reset. One empty part remains, as for a file without triangles.
        vertices_.clear();
        parts_.assign(1, Part{});
        bounds_ = Bounds();
    }
    // The indexed form is not needed once the vertices are built.
    positions_ = {};
    triangles_ = {};
    colors_ = {};
    submeshes_ = {};
}

void Mesh::build(const std::vector<Vector3>& positions, const std::vector<std::vector<int>>& parts,
                 const std::vector<Color>& colors) {
    if (!colors.empty() && colors.size() != positions.size())
        throw std::runtime_error(std::to_string(colors.size()) + " colours for " +
                                 std::to_string(positions.size()) + " positions");
    vertices_.clear();
    parts_.clear();
    // Shared by all parts, so the box covers the whole mesh. The first vertex starts the box;
    // growing it from a default one could wrongly take in the origin.
    bool first = true;
    for (size_t p = 0; p < parts.size(); ++p) {
        const std::vector<int>& idx = parts[p];
        if (idx.size() % 3 != 0)
            throw std::runtime_error("part " + std::to_string(p) + " has " + std::to_string(idx.size()) +
                                     " triangle indices, not a multiple of 3");
        Part part;
        part.firstVertex = static_cast<int>(vertices_.size());
        for (size_t t = 0; t < idx.size(); t += 3) {
            // All three indices are checked before any is used to read a position. With 4
            // positions, 0 to 3 pass and 4 throws.
            for (size_t k = 0; k < 3; ++k)
                if (idx[t + k] < 0 || static_cast<size_t>(idx[t + k]) >= positions.size())
                    throw std::runtime_error("triangle index " + std::to_string(idx[t + k]) +
                                             " out of range (" + std::to_string(positions.size()) +
                                             " positions)");
            const Vector3& a = positions[idx[t]];
            const Vector3& b = positions[idx[t + 1]];
            const Vector3& c = positions[idx[t + 2]];
            // Clockwise from the front in our left-handed frame: this cross product faces outwards.
            const Vector3 n = Vector3::cross(b - a, c - a).normalized();
            // Corners are copied even when triangles share a position, since each copy needs its
            // own face's normal. Two triangles over 4 positions give 6 vertices.
            for (size_t k = 0; k < 3; ++k) {
                Vertex v;
                v.position = positions[idx[t + k]];
                v.normal = n;
                if (!colors.empty()) v.color = colors[idx[t + k]];
                vertices_.push_back(v);
                if (first) {
                    bounds_ = Bounds(v.position, Vector3::zero());
                    first = false;
                } else {
                    bounds_.encapsulate(v.position);
                }
            }
        }
        // Parts lie one after another: index lists of 6 and 3 entries give the ranges (0, 6) and
        // (6, 3).
        part.vertexCount = static_cast<int>(vertices_.size()) - part.firstVertex;
        parts_.push_back(part);
    }
}

} // namespace engine
