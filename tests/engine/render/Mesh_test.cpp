// Generated and authored meshes: closed, wound the same way, normals outwards, sizes as documented.
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

using engine::Mesh;
using engine::Primitives;
using engine::Vector3;

namespace {

using Key = std::tuple<long, long, long>;
// Rounds to steps of 1e-4 so that corners computed separately for neighbouring faces compare equal
// despite float error: 0.5 and 0.50001 both give 5000. It also makes 0 and -0 the same key.
Key keyOf(const Vector3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Every edge of a closed, consistently wound surface is used once in each direction.
bool closedAndConsistent(const Mesh& m) {
    // Counts directed edges by position, not by index, because each triangle carries its own three
    // vertices.
    std::map<std::pair<Key, Key>, int> edges;
    const auto& v = m.vertices();
    // Adding 2 on the left avoids the unsigned wrap that size() - 2 would give for an empty mesh,
    // which passes as closed.
    for (size_t t = 0; t + 2 < v.size(); t += 3)
        for (size_t k = 0; k < 3; ++k)
            ++edges[{keyOf(v[t + k].position), keyOf(v[t + (k + 1) % 3].position)}];
    // A count above 1 means two faces run along an edge the same way, so one is flipped or
    // doubled. A missing reverse means a border. In a lone quad made of 0-1-2 and 0-2-3, edge 2-0
    // meets 0-2, but 0-1 has no partner, so the quad is open.
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

} // namespace

TEST(Primitives, built_in_meshes_have_their_documented_sizes_and_face_outwards) {
    struct Case {
        const char* name;
        Vector3 size;
        bool closed;
        size_t parts = 1;
    };
    // The plane is the one open shape and has no height; the building is the one with two parts,
    // walls and roof.
    const Case cases[] = {
        {"Box", {1, 1, 1}, true},         {"Sphere", {1, 1, 1}, true}, {"Capsule", {1, 2, 1}, true},
        {"Cylinder", {1, 2, 1}, true},    {"Cone", {1, 1, 1}, true},   {"Plane", {10, 0, 10}, false},
        {"Building", {1, 1, 1}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = Primitives::builtIn(c.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh, Primitives::builtIn(c.name)) << "made once and shared";
        ASSERT_EQ(mesh->parts().size(), c.parts);
        // The parts' vertex counts must add up to the whole array, so no vertex is left undrawn or
        // counted twice overall.
        int partVertices = 0;
        for (const auto& p : mesh->parts())
            partVertices += p.vertexCount;
        EXPECT_EQ(partVertices, static_cast<int>(mesh->vertices().size()));
        const auto& b = mesh->localBounds();
        EXPECT_NEAR(b.size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(b.size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(b.size().z, c.size.z, 1e-4f);
        EXPECT_NEAR(b.center.sqrLength(), 0, 1e-8f) << "centred on the origin";
        EXPECT_EQ(closedAndConsistent(*mesh), c.closed);
        for (size_t t = 0; t < mesh->vertices().size(); t += 3) {
            const auto& v = mesh->vertices();
            // The origin lies inside each closed shape, so a face looks outwards when its normal
            // points the same way as the line from the origin to its centroid. The plane passes
            // through the origin, where that product is 0, so its normal is compared with up
            // instead.
            const Vector3 centroid = (v[t].position + v[t + 1].position + v[t + 2].position) / 3.0f;
            const Vector3 n = v[t].normal;
            EXPECT_NEAR(n.length(), 1, 1e-4f);
            EXPECT_EQ(n, v[t + 1].normal) << "one normal per face";
            if (c.closed)
                EXPECT_GT(Vector3::dot(n, centroid), 0) << "triangle " << t / 3;
            else
                EXPECT_EQ(n, Vector3::up());
        }
    }
    EXPECT_EQ(Primitives::builtIn("Teapot"), nullptr);
    EXPECT_EQ(Primitives::builtIn("box"), nullptr) << "names are exact";
}

TEST(Primitives, a_buildings_roof_is_its_top_and_a_darker_band_round_the_top_of_its_walls) {
    const Mesh b = Primitives::building();
    ASSERT_EQ(b.parts().size(), 2u);
    const auto& walls = b.parts()[0];
    const auto& roof = b.parts()[1];
    // The building is one unit high and centred on the origin, so its top is at 0.5 and the band
    // hangs down from there.
    const float eaves = 0.5f - Primitives::kRoofBand;
    for (int i = walls.firstVertex; i < walls.firstVertex + walls.vertexCount; ++i) {
        EXPECT_LE(b.vertices()[i].position.y, eaves + 1e-5f) << "walls stop at the eaves";
        EXPECT_NE(b.vertices()[i].normal, Vector3::up()) << "the top is the roof's";
    }
    // Sorts the roof's vertices by normal: those facing straight up belong to the top, the others
    // to the band.
    int top = 0, band = 0;
    for (int i = roof.firstVertex; i < roof.firstVertex + roof.vertexCount; ++i) {
        const auto& v = b.vertices()[i];
        EXPECT_GE(v.position.y, eaves - 1e-5f);
        if (v.normal == Vector3::up()) {
            ++top;
            EXPECT_EQ(v.color.r, 1.0f) << "the top takes the roof colour itself";
        } else {
            ++band;
            EXPECT_LT(v.color.r, 0.9f) << "the band a shade darker";
        }
    }
    // One square top is 2 triangles of 3 vertices, 6 in all; the band has four such sides, 24.
    EXPECT_EQ(top, 6);
    EXPECT_EQ(band, 24);
}

TEST(Primitives, the_box_is_twelve_flat_triangles) {
    const Mesh box = Primitives::box();
    // Six faces of two triangles each.
    EXPECT_EQ(box.triangleCount(), 12);
}

TEST(Mesh, authored_triangles_get_face_normals_colours_and_parts) {
    // A quad facing -z (towards a camera at the origin looking forward), in two parts.
    const std::vector<Vector3> positions{{0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
    // One colour per position. The mesh copies position and colour out for each index, so the six
    // indices below become six vertices: vertex 1 comes from index 1 (green) and vertex 5 from
    // index 3 (white).
    const std::vector<engine::Color> colors{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    // Index order decides which way a face looks. For 0-1-2 the edges from the first corner are
    // (0,1,0) and (1,1,0), and their cross product is (0,0,-1).
    const Mesh m(positions, {{0, 1, 2}, {0, 2, 3}}, colors);
    ASSERT_EQ(m.parts().size(), 2u);
    EXPECT_EQ(m.parts()[1].firstVertex, 3);
    EXPECT_EQ(m.parts()[1].vertexCount, 3);
    for (const auto& v : m.vertices())
        EXPECT_EQ(v.normal, (Vector3{0, 0, -1}));
    EXPECT_EQ(m.vertices()[1].color, (engine::Color{0, 1, 0}));
    EXPECT_EQ(m.vertices()[5].color, (engine::Color{1, 1, 1}));
    EXPECT_EQ(m.localBounds().min(), (Vector3{0, 0, 1}));
    EXPECT_EQ(m.localBounds().max(), (Vector3{1, 1, 1}));
}

TEST(Mesh, bad_authored_data_is_refused_with_the_reason) {
    struct Case {
        const char* what;
        std::vector<std::vector<int>> parts;
        size_t colors;
        const char* message;
    };
    // Each case has a single defect, so the message can be tied to it. With the three positions
    // below, valid indices are 0 to 2. A colour count of 0 means none were given, which is
    // allowed; 2 colours for 3 positions is not.
    const Case cases[] = {
        {"index past the end", {{0, 1, 5}}, 0, "out of range"},
        {"negative index", {{0, -1, 2}}, 0, "out of range"},
        {"loose indices", {{0, 1, 2, 0}}, 0, "multiple of 3"},
        {"colour count", {{0, 1, 2}}, 2, "colours"},
    };
    const std::vector<Vector3> positions{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The constructor has to throw; reaching the statement after it is the failure.
        try {
            Mesh m(positions, c.parts, std::vector<engine::Color>(c.colors));
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}
