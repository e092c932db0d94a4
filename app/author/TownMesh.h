#pragma once
// The generator's own models: the town's houses, streets, terraces and hills as vertex-coloured
// triangles in world space, gathered in square regions so that each region is one mesh (one draw
// call) that the renderer can cull as a whole. Colours are RGB (with an alpha for water); shades (ambient
// occlusion at the foot of a wall, under the eaves) are baked into them. Every number is rounded to eighths,
// and no step uses anything but arithmetic, so the same description gives the same bytes everywhere.
#include <array>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace app::author {

struct Rgb {
    double r = 1, g = 1, b = 1;
    // Written as RRGGBBAA when under 1 (the water's shader reads it as how far a vertex moves with
    // the waves); products and mixes are opaque.
    double a = 1;
    static Rgb hex(const std::string& text);
    std::string text() const;
    Rgb operator*(double s) const { return {r * s, g * s, b * s}; }
    Rgb mix(const Rgb& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t};
    }
};

using P3 = std::array<double, 3>;

// One mesh's positions, colours and triangles.
class MeshPart {
public:
    // A triangle and a quad (corners in order round the edge); `outward` is a point on the side
    // the face shows to, or a direction when `isDirection`: the winding is chosen to face it.
    void tri(P3 a, P3 b, P3 c, const Rgb& ca, const Rgb& cb, const Rgb& cc, P3 outward);
    void quad(P3 a, P3 b, P3 c, P3 d, const Rgb& ca, const Rgb& cb, const Rgb& cc, const Rgb& cd, P3 outward);
    void quad(P3 a, P3 b, P3 c, P3 d, const Rgb& c1, P3 outward) {
        quad(a, b, c, d, c1, c1, c1, c1, outward);
    }
    // An axis-aligned box from (x0, y0, z0) to (x1, y1, z1) without its underside; `foot` darkens
    // the lower corners of its sides (1 keeps them as they are).
    void box(double x0, double y0, double z0, double x1, double y1, double z1, const Rgb& c, double foot = 1);
    bool empty() const { return triangles_.empty(); }
    size_t triangleCount() const { return triangles_.size() / 3; }
    nlohmann::ordered_json document() const;

private:
    int vertex(const P3& p, const Rgb& c);
    std::vector<P3> positions_;
    std::vector<std::string> colours_;
    std::vector<int> triangles_;
};

// Meshes by region: everything added at (x, z) goes into the region's mesh.
class RegionMeshes {
public:
    explicit RegionMeshes(double regionSize) : size_(regionSize) {}
    MeshPart& at(double x, double z);
    // Regions in order, each with its name ("3_-1").
    std::vector<std::pair<std::string, const MeshPart*>> regions() const;

private:
    double size_;
    std::map<std::pair<int, int>, MeshPart> parts_;
};

} // namespace app::author
