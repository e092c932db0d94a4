// The towns' drawn scenery against what the game lets a bird do on them: the houses, streets and
// terraces are drawn in region meshes with no colliders of their own, so nothing in them may stand
// over a rooftop spot (the bird would land inside it), and every roof keeps a flat top wide enough
// to land on whatever its shape.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "tests/game/gameplay/SandboxGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using gameplaytest::SandboxGame;

bool isTownMesh(const engine::MeshRenderer& r) {
    return r.mesh() && r.mesh()->path().rfind("Assets/Data/Meshes/Levels/", 0) == 0;
}

// The height of triangle (a, b, c) above the point (x, z), when the point lies under it.
bool heightAt(const Vector3& a, const Vector3& b, const Vector3& c, float x, float z, float& y) {
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (std::abs(d) < 1e-6f) return false; // a wall seen edge-on from above
    const float u = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float v = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    const float w = 1 - u - v;
    if (u < -1e-4f || v < -1e-4f || w < -1e-4f) return false;
    y = u * a.y + v * b.y + w * c.y;
    return true;
}

class TownLooks : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
        SandboxGame::Options options;
        options.scene = GetParam();
        level = std::make_unique<SandboxGame>(options);
        ASSERT_TRUE(level->loaded()) << level->sandbox.error();
        level->sandbox.world.frame(0.02f);
    }
    std::vector<const engine::MeshRenderer*> renderers(bool town) {
        std::vector<engine::MeshRenderer*> all;
        level->sandbox.world.findAll(all);
        std::vector<const engine::MeshRenderer*> out;
        for (const auto* r : all)
            if (isTownMesh(*r) == town) out.push_back(r);
        return out;
    }
    std::unique_ptr<SandboxGame> level;
};

TEST_P(TownLooks, nothing_drawn_stands_over_a_rooftop_spot) {
    const std::vector<Vector3>& spots = level->game().possiblePositions;
    ASSERT_GE(spots.size(), 20u);
    const auto town = renderers(true);
    ASSERT_FALSE(town.empty()) << "the level draws no houses of its own";
    std::ostringstream covered;
    int faults = 0;
    for (const auto* r : town) {
        ASSERT_EQ(r->object()->position(), Vector3::zero())
            << r->object()->name() << ": region meshes are in world space";
        const auto& v = r->mesh()->vertices();
        for (size_t t = 0; t + 2 < v.size(); t += 3) {
            const Vector3 &a = v[t].position, &b = v[t + 1].position, &c = v[t + 2].position;
            const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
            const float z0 = std::min({a.z, b.z, c.z}), z1 = std::max({a.z, b.z, c.z});
            const float top = std::max({a.y, b.y, c.y});
            for (const Vector3& s : spots) {
                if (top <= s.y + 0.05f || s.x + 1 < x0 || s.x - 1 > x1 || s.z + 1 < z0 || s.z - 1 > z1)
                    continue;
                // The spot and the column a unit round it, as the rules check it against colliders.
                const float probes[5][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (const auto& p : probes) {
                    float y = 0;
                    if (heightAt(a, b, c, s.x + p[0], s.z + p[1], y) && y > s.y + 0.05f) {
                        if (++faults <= 5)
                            covered << "\n  spot (" << s.x << ", " << s.y << ", " << s.z << ") under "
                                    << r->object()->name() << " at height " << y;
                        break;
                    }
                }
            }
        }
    }
    EXPECT_EQ(faults, 0) << "drawn scenery over rooftop spots:" << covered.str();
}

TEST_P(TownLooks, every_roof_has_a_flat_top_to_land_on) {
    int roofs = 0;
    for (const auto* r : renderers(false)) {
        if (r->object()->name().rfind("Roof_", 0) != 0) continue;
        ++roofs;
        const auto b = r->bounds();
        EXPECT_GE(b.extents.x * 2, 3.4f) << r->object()->name() << " is too narrow to land on";
        EXPECT_GE(b.extents.z * 2, 3.4f) << r->object()->name() << " is too shallow to land on";
    }
    EXPECT_GE(roofs, 20);
}

INSTANTIATE_TEST_SUITE_P(Towns, TownLooks, testing::Values("1", "2", "3"),
                         [](const testing::TestParamInfo<std::string>& i) { return "level_" + i.param; });

} // namespace
