/*
 * Turns coloured faces into indexed triangle lists and writes them out as mesh documents. Callers
 * pick a part by world position through RegionMeshes::at, add boxes, quads or triangles to it, and
 * later collect the non-empty parts with regions. Each face goes through vertex, which rounds the
 * corner and appends its colour, so positions and colours stay parallel and the indices point into
 * both.
 */
#include "app/author/TownMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace app::author {

namespace {

// Nearest multiple of 0.125, halves away from zero: 0.3 gives 2.4, then 2, then 0.25.
double eighth(double v) {
    return std::round(v * 8.0) / 8.0;
}

P3 sub(const P3& a, const P3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
P3 cross(const P3& a, const P3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const P3& a, const P3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

} // namespace

// Needs at least six hex digits, else substr or stoi throws; anything after the sixth is ignored.
Rgb Rgb::hex(const std::string& text) {
    auto channel = [&](size_t i) { return std::stoi(text.substr(i, 2), nullptr, 16) / 255.0; };
    return {channel(0), channel(2), channel(4)};
}

std::string Rgb::text() const {
    auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    char out[12];
    if (a < 1)
        std::snprintf(out, sizeof out, "%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    else
        std::snprintf(out, sizeof out, "%02X%02X%02X", byte(r), byte(g), byte(b));
    return out;
}

// Corners are never shared between faces, so each face keeps its own colours.
int MeshPart::vertex(const P3& p, const Rgb& c) {
    positions_.push_back({eighth(p[0]), eighth(p[1]), eighth(p[2])});
    colours_.push_back(c.text());
    return static_cast<int>(positions_.size()) - 1;
}

void MeshPart::tri(P3 a, P3 b, P3 c, const Rgb& ca, const Rgb& cb, const Rgb& cc, P3 outward) {
    // Clockwise from the front in the game's left-handed frame: the cross product of the edges
    // faces outwards, as the mesh loader computes it.
    const P3 n = cross(sub(b, a), sub(c, a));
    const P3 mid{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
    // Only the sign counts, so outward may lie at any distance in front of the face. When b and c
    // swap, their colours swap with them.
    const bool flip = dot(n, sub(outward, mid)) < 0;
    const int ia = vertex(a, ca), ib = vertex(flip ? c : b, flip ? cc : cb),
              ic = vertex(flip ? b : c, flip ? cb : cc);
    triangles_.insert(triangles_.end(), {ia, ib, ic});
}

void MeshPart::quad(P3 a, P3 b, P3 c, P3 d, const Rgb& ca, const Rgb& cb, const Rgb& cc, const Rgb& cd,
                    P3 outward) {
    // The first three corners decide the facing for the whole quad, so d should lie in their
    // plane. The split runs along a to c.
    const P3 n = cross(sub(b, a), sub(c, a));
    const P3 mid{(a[0] + c[0]) / 2, (a[1] + c[1]) / 2, (a[2] + c[2]) / 2};
    const bool flip = dot(n, sub(outward, mid)) < 0;
    const int ia = vertex(a, ca), ib = vertex(b, cb), ic = vertex(c, cc), id = vertex(d, cd);
    if (flip)
        triangles_.insert(triangles_.end(), {ia, ic, ib, ia, id, ic});
    else
        triangles_.insert(triangles_.end(), {ia, ib, ic, ia, ic, id});
}

// Expects x0 < x1, y0 < y1 and z0 < z1: the outward points one unit beyond each face rely on that
// order.
void MeshPart::box(double x0, double y0, double z0, double x1, double y1, double z1, const Rgb& c,
                   double foot) {
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, cz = (z0 + z1) / 2;
    const Rgb low = c * foot;
    quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, c, {cx, y1 + 1, cz});
    quad({x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, low, low, c, c, {cx, cy, z0 - 1});
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, low, low, c, c, {cx, cy, z1 + 1});
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, low, low, c, c, {x0 - 1, cy, cz});
    quad({x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}, low, low, c, c, {x1 + 1, cy, cz});
}

nlohmann::ordered_json MeshPart::document() const {
    nlohmann::ordered_json positions = nlohmann::ordered_json::array();
    for (const P3& p : positions_)
        positions.push_back(nlohmann::ordered_json::array({p[0], p[1], p[2]}));
    nlohmann::ordered_json m;
    m["type"] = "Mesh";
    m["fields"]["positions"] = std::move(positions);
    m["fields"]["triangles"] = triangles_;
    m["fields"]["colors"] = colours_;
    return m;
}

// Floor, not truncation, keeps regions equal in size across zero: with size 64, x = -1 falls in
// region -1 and x = 1 in region 0. The reference stays good as more regions are added, since map
// nodes do not move.
MeshPart& RegionMeshes::at(double x, double z) {
    const auto key =
        std::make_pair(static_cast<int>(std::floor(x / size_)), static_cast<int>(std::floor(z / size_)));
    return parts_[key];
}

// The pointers refer to parts held here, so they must not outlive this object.
std::vector<std::pair<std::string, const MeshPart*>> RegionMeshes::regions() const {
    std::vector<std::pair<std::string, const MeshPart*>> out;
    for (const auto& [key, part] : parts_)
        if (!part.empty())
            out.emplace_back(std::to_string(key.first) + "_" + std::to_string(key.second), &part);
    return out;
}

} // namespace app::author
