// Each town drawn as a player sees it at 1280 x 720: the menu over the circling town, then the
// bird in flight with the game's overlay.
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using inputtest::SandboxFlight;
using Rect = engine::UiSystem::Rect;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Half the height of the camera's picture at one unit ahead.
float tanHalfHeight(const engine::Camera& cam) {
    return std::tan(cam.fieldOfView * 0.5f * engine::MathUtil::kDegToRad);
}

// The view ray through the middle of pixel (x, y) of a camera looking along `forward`.
engine::Vector3 pixelRay(const engine::Vector3& forward, const engine::Vector3& right,
                         const engine::Vector3& up, float tanY, int x, int y) {
    const float tanX = tanY * kWidth / kHeight;
    const float sx = (2.0f * (x + 0.5f) / kWidth - 1.0f) * tanX;
    const float sy = (1.0f - 2.0f * (y + 0.5f) / kHeight) * tanY;
    return (forward + right * sx + up * sy).normalized();
}

struct Rgb {
    int r, g, b;
};

Rgb at(const engine::FrameCapture::Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

int count(const engine::FrameCapture::Image& image, const Rect& r, bool (*match)(Rgb)) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x)
            n += match(at(image, x, y));
    return n;
}

size_t distinctColours(const engine::FrameCapture::Image& image) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        seen.insert(static_cast<uint32_t>(image.pixels[i]) << 16 |
                    static_cast<uint32_t>(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
    return seen.size();
}

// The bird's feathers are browns: red over green over blue, all well apart. The towns' walls and
// roofs that come near (sand, terracotta) are caught by the middle-of-frame test below.
bool feather(Rgb p) {
    return p.r > p.g + 20 && p.g > p.b + 12 && p.r < 235;
}
// The overlay's dark panel behind the clock and the score.
bool panel(Rgb p) {
    return p.r < 90 && p.g < 100 && p.b < 130 && p.b >= p.r;
}
bool white(Rgb p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}

class LevelRender : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!level.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
        ASSERT_TRUE(level.loaded()) << level.error();
    }
    Rect rectOf(const engine::Object& o) { return engine::UiSystem::of(level.world).rectOf(o); }
    // With ZORVEK_LEVEL_PICTURES set to a folder, the frame is also kept there to be looked at.
    void keepPicture(const std::string& what) {
        if (const char* dir = std::getenv("ZORVEK_LEVEL_PICTURES"); dir && *dir)
            level.drawTo(std::string(dir) + "/level-" + GetParam() + "-" + what + ".png");
    }
    // From the menu: PLAY, then the take-off from the start roof.
    void takeOff() {
        level.press("Return");
        level.run(0.1f);
        level.release("Return");
        level.run(1.0f);
        ASSERT_EQ(level.state(), "Standing");
        for (float hold : {0.3f, 0.5f, 0.3f}) {
            level.press("Space");
            level.run(hold);
            level.release("Space");
            level.run(1.0f);
        }
        ASSERT_EQ(level.state(), "Flying");
    }
    // Of the pixels whose view ray meets a level surface (the static colliders of ground, sea,
    // flat roofs) short of three quarters of the fog's end, the share drawn within a few steps of
    // the horizon colour. One pixel in eight each way is looked at.
    double horizonColouredScenery(const engine::FrameCapture::Image& frame) {
        const engine::Camera* cam = level.world.system<engine::Renderer>().activeCamera();
        EXPECT_NE(cam, nullptr);
        if (!cam) return 1.0;
        EXPECT_TRUE(cam->fog);
        const Rgb h{static_cast<int>(cam->skyHorizonColor.r * 255.0f + 0.5f),
                    static_cast<int>(cam->skyHorizonColor.g * 255.0f + 0.5f),
                    static_cast<int>(cam->skyHorizonColor.b * 255.0f + 0.5f)};
        const float tanY = tanHalfHeight(*cam);
        auto& physics = level.world.system<engine::PhysicsWorld>();
        int near = 0, pale = 0;
        for (int y = 4; y < kHeight; y += 8)
            for (int x = 4; x < kWidth; x += 8) {
                const engine::Vector3 dir =
                    pixelRay(cam->viewForward(), cam->viewRight(), cam->viewUp(), tanY, x, y);
                const auto hit = physics.raycast(cam->viewPosition(), dir, cam->fogEnd * 0.75f,
                                                 engine::PhysicsWorld::CastFilter::StaticOnly);
                if (!hit || hit->normal.y < 0.9f) continue;
                ++near;
                const Rgb p = at(frame, x, y);
                pale += std::abs(p.r - h.r) <= 8 && std::abs(p.g - h.g) <= 8 && std::abs(p.b - h.b) <= 8;
            }
        EXPECT_GT(near, 100) << "the view meets the ground";
        return near > 0 ? static_cast<double>(pale) / near : 1.0;
    }
    // The scene alone, without the menus and controls drawn over it (the stick's pale knob).
    engine::FrameCapture::Image drawSceneOnly() {
        engine::Renderer& renderer = level.world.system<engine::Renderer>();
        engine::UiSystem& ui = engine::UiSystem::of(level.world);
        renderer.removeUiPass(&ui);
        const engine::FrameCapture::Image frame = level.draw();
        renderer.addUiPass(&ui);
        return frame;
    }
    SandboxFlight level{kWidth, kHeight, GetParam()};
};

TEST_P(LevelRender, the_level_opens_on_its_menu_over_the_town) {
    level.run(0.5f);
    const engine::Object* menu = level.world.findObject("MainPanel");
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->activeInHierarchy()) << "the menu is shown first";
    const engine::FrameCapture::Image frame = level.draw();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    EXPECT_GT(distinctColours(frame), 200u) << "the frame is blank";
    const Rect panelRect = rectOf(*menu);
    EXPECT_GT(panelRect.width * panelRect.height, kWidth * kHeight * 0.05f) << "the menu panel is laid out";
    EXPECT_GT(count(frame, panelRect, white), 50) << "its texts are drawn";
    keepPicture("menu");
}

TEST_P(LevelRender, in_flight_the_bird_is_in_the_middle_and_the_overlay_at_the_top) {
    ASSERT_NO_FATAL_FAILURE(takeOff());
    const engine::FrameCapture::Image frame = level.draw();
    EXPECT_GT(distinctColours(frame), 200u) << "the frame is blank";
    // The bird: feathers in the middle of the frame.
    const Rect middle{kWidth * 0.35f, kHeight * 0.3f, kWidth * 0.3f, kHeight * 0.4f};
    EXPECT_GT(count(frame, middle, feather), 200) << "the bird's colours are in the middle of the frame";
    // The overlay: the clock's dark panel with its white digits.
    const engine::Object* clock = level.world.findObject("GameHud")->find("TimeBox");
    ASSERT_NE(clock, nullptr);
    const Rect c = rectOf(*clock);
    EXPECT_GT(count(frame, c, panel), c.width * c.height * 0.45f);
    EXPECT_GT(count(frame, c, white), c.width * c.height * 0.02f);
    keepPicture("flight");
}

// A ground or sea surface, however large its faces, fades by each pixel's own distance: short of
// the fog's end it never shows the horizon's colour (level 1's outskirts, one box of land, did),
// from the menu's circling view or in flight.
TEST_P(LevelRender, the_ground_near_the_camera_never_takes_the_horizon_colour) {
    level.run(0.5f);
    EXPECT_LT(horizonColouredScenery(drawSceneOnly()), 0.002) << "from the menu's view";
    ASSERT_NO_FATAL_FAILURE(takeOff());
    EXPECT_LT(horizonColouredScenery(drawSceneOnly()), 0.002) << "flying on from the start roof";
    for (const char* turn : {"Left", "Right"}) {
        level.press(turn);
        level.run(1.2f);
        level.release(turn);
        level.run(0.3f);
        EXPECT_LT(horizonColouredScenery(drawSceneOnly()), 0.002) << "after a turn to the " << turn;
    }
}

// The sun's shadow map: a sunlit view drawn at high quality and again, from the same pose, at low,
// both without the overlay (the menu, the tutorial and the HUD cover parts of the town). The houses'
// and trees' shadows darken a clear share of the frame; nothing gets lighter.
TEST_P(LevelRender, houses_cast_sun_shadows_at_high_quality) {
    engine::Renderer& renderer = level.world.system<engine::Renderer>();
    engine::UiSystem& ui = engine::UiSystem::of(level.world);
    auto compare = [&](const char* view, int atLeast) {
        renderer.removeUiPass(&ui);
        renderer.setShadowQuality(engine::ShadowQuality::High);
        const engine::FrameCapture::Image high = level.draw();
        EXPECT_EQ(renderer.stats().shadowMapSize, engine::Renderer::kHighShadowMapSize) << view;
        EXPECT_GT(renderer.stats().shadowCasters, 20) << view;
        renderer.setShadowQuality(engine::ShadowQuality::Low);
        renderer.render(level.world);
        const engine::FrameCapture::Image low = engine::FrameCapture::read(kWidth, kHeight);
        level.window->swap();
        renderer.addUiPass(&ui);
        EXPECT_EQ(renderer.stats().shadowMapSize, 0) << view;
        int darker = 0, lighter = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const Rgb a = at(high, x, y), b = at(low, x, y);
                const int lost = (b.r + b.g + b.b) - (a.r + a.g + a.b);
                darker += lost > 20;
                lighter += lost < -20;
            }
        EXPECT_GT(darker, atLeast) << view << ": too few shadowed pixels";
        EXPECT_LT(lighter, kWidth * kHeight / 2000) << view << ": shadows only take light away";
    };
    level.run(0.5f);
    compare("the menu's view", kWidth * kHeight / 1000);
    ASSERT_NO_FATAL_FAILURE(takeOff());
    compare("in flight", kWidth * kHeight / 200);
}

// Sunlit views from above the town: beside a house's wall on the side away from the sun the ground
// lies in the house's shadow (darker at high quality than at low from the same pose), while the
// ground beside the opposite wall, open to the sun, is as light at both. Houses are taken where the
// physics world agrees: a ray from the far point toward the sun meets the house, one from the near
// point meets nothing; each point is judged in the views that see it (in a city of towers a camera
// sees one side of a house at a time). Trees and props have no colliders and may shade or hide a
// point, so a few points in ten may miss.
TEST_P(LevelRender, the_ground_beside_a_wall_away_from_the_sun_lies_in_its_shadow) {
    engine::Renderer& renderer = level.world.system<engine::Renderer>();
    engine::UiSystem& ui = engine::UiSystem::of(level.world);
    auto& physics = level.world.system<engine::PhysicsWorld>();
    const engine::Light* light = renderer.activeLight();
    ASSERT_NE(light, nullptr);
    const engine::Vector3 toSun = -light->object()->forward();
    const engine::Object* buildings = level.world.findObject("Buildings");
    ASSERT_NE(buildings, nullptr);
    // The points beside the walls away from the sun and towards it.
    std::vector<engine::Vector3> behind, before;
    for (const engine::Object* b : buildings->children()) {
        if (b->name().rfind("Block_", 0) != 0) continue;
        const engine::Vector3 c = b->position(), size = b->localScale();
        const bool alongX = std::abs(toSun.x) > std::abs(toSun.z);
        const engine::Vector3 away = alongX ? engine::Vector3(toSun.x > 0 ? -1.0f : 1.0f, 0, 0)
                                            : engine::Vector3(0, 0, toSun.z > 0 ? -1.0f : 1.0f);
        const float reach = (alongX ? size.x : size.z) * 0.5f + 1.5f;
        const float top = c.y + size.y * 0.5f;
        auto ground = [&](const engine::Vector3& at) -> std::optional<engine::Vector3> {
            const auto hit = physics.raycast({at.x, top + 30.0f, at.z}, {0, -1, 0}, 80.0f,
                                             engine::PhysicsWorld::CastFilter::StaticOnly);
            if (!hit || hit->normal.y < 0.9f || hit->point.y > c.y - size.y * 0.5f + 0.5f)
                return std::nullopt;
            return hit->point + engine::Vector3(0, 0.2f, 0); // on the pavement, a kerb above the road
        };
        const auto far = ground(c + away * reach), near = ground(c - away * reach);
        if (far) {
            const auto shade =
                physics.raycast(*far, toSun, 400.0f, engine::PhysicsWorld::CastFilter::StaticOnly);
            if (shade && shade->collider->object() == b) behind.push_back(*far);
        }
        if (near && !physics.raycast(*near, toSun, 400.0f, engine::PhysicsWorld::CastFilter::StaticOnly))
            before.push_back(*near);
    }
    size_t shaded = 0, behindSeen = 0, lit = 0, beforeSeen = 0;
    auto check = [&](const engine::Vector3& from, const engine::Vector3& to) {
        engine::Camera* cam = renderer.activeCamera();
        ASSERT_NE(cam, nullptr);
        cam->setViewPose(from, engine::Quaternion::lookRotation(to - from));
        const float tanY = tanHalfHeight(*cam);
        const float tanX = tanY * kWidth / kHeight;
        // A point's pixel, when the camera sees it (nothing solid before it) well inside the
        // shadows' reach.
        struct Seen {
            int x, y;
        };
        auto seen = [&](const std::vector<engine::Vector3>& points) {
            std::vector<Seen> out;
            for (const engine::Vector3& p : points) {
                const engine::Vector3 d = p - from;
                const float z = engine::Vector3::dot(d, cam->viewForward());
                if (z < 1.0f || d.length() > engine::Renderer::kShadowDistance * 0.7f) continue;
                const float sx = engine::Vector3::dot(d, cam->viewRight()) / (z * tanX);
                const float sy = engine::Vector3::dot(d, cam->viewUp()) / (z * tanY);
                const int x = static_cast<int>((sx + 1.0f) * 0.5f * kWidth);
                const int y = static_cast<int>((1.0f - sy) * 0.5f * kHeight);
                if (x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2) continue;
                const auto hit =
                    physics.raycast(from, d, d.length() + 1.0f, engine::PhysicsWorld::CastFilter::StaticOnly);
                if (hit && hit->distance > d.length() - 0.3f) out.push_back({x, y});
            }
            return out;
        };
        const std::vector<Seen> far = seen(behind), near = seen(before);
        if (far.empty() && near.empty()) {
            cam->clearViewPose();
            return;
        }
        renderer.removeUiPass(&ui);
        renderer.setShadowQuality(engine::ShadowQuality::High);
        const engine::FrameCapture::Image high = level.draw();
        renderer.setShadowQuality(engine::ShadowQuality::Low);
        renderer.render(level.world);
        const engine::FrameCapture::Image low = engine::FrameCapture::read(kWidth, kHeight);
        level.window->swap();
        renderer.addUiPass(&ui);
        cam->clearViewPose();
        // What the shadow map took from a small square round the point.
        auto lost = [&](const Seen& s) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Rgb a = at(low, s.x + dx, s.y + dy), b = at(high, s.x + dx, s.y + dy);
                    sum += (a.r + a.g + a.b) - (b.r + b.g + b.b);
                }
            return sum / 9;
        };
        for (const Seen& s : far) {
            shaded += lost(s) > 30;
            ++behindSeen;
        }
        for (const Seen& s : near) {
            lit += std::abs(lost(s)) < 15;
            ++beforeSeen;
        }
    };
    level.run(0.5f);
    for (float x : {-120.0f, -60.0f, 0.0f, 60.0f, 120.0f})
        for (float z : {-90.0f, -30.0f, 30.0f, 90.0f})
            for (const engine::Vector3& off : {engine::Vector3(0, 0, -25), engine::Vector3(-25, 0, 0),
                                               engine::Vector3(25, 0, 0), engine::Vector3(0, 0, 25)})
                check(engine::Vector3(x, 100, z) + off, {x, 0, z});
    ASSERT_GE(behindSeen, 8u) << "points behind houses in view";
    ASSERT_GE(beforeSeen, 8u) << "points before houses in view";
    EXPECT_GE(shaded * 10, behindSeen * 7)
        << shaded << " of " << behindSeen << " points behind a house lie in its shadow";
    EXPECT_GE(lit * 10, beforeSeen * 7)
        << lit << " of " << beforeSeen << " points before a house in the sun stay as light";
}

// The water, seen from over the harbour's quay (level 1) or the park's pond (level 3): it moves (of
// the pixels on the water, a clear share changes within a second of game time) and it is lighter in
// a band along its shore than farther out. The hill town has none.
TEST_P(LevelRender, the_water_moves_and_is_lighter_along_its_shore) {
    struct View {
        engine::Vector3 from, to;
        // How far a point of the water lies from its shore; negative: not on the water.
        float (*fromShore)(const engine::Vector3&);
    };
    View view;
    if (GetParam() == "1") {
        view = {{30, 14, -104}, {40, -0.8f, -134}, [](const engine::Vector3& p) {
                    return p.y < -0.5f && p.z < -120.0f ? -120.0f - p.z : -1.0f;
                }};
    } else if (GetParam() == "3") {
        view = {{-30, 24, 78}, {-30, 0, 104}, [](const engine::Vector3& p) {
                    const float dx = (p.x + 30.0f) / 22.0f, dz = (p.z - 110.0f) / (22.0f * 0.7f);
                    const float t = std::sqrt(dx * dx + dz * dz);
                    return t < 1.0f ? (1.0f - t) * 22.0f : -1.0f;
                }};
    } else {
        GTEST_SKIP() << "no water in this town";
    }
    level.run(0.5f);
    engine::Camera* cam = level.world.system<engine::Renderer>().activeCamera();
    ASSERT_NE(cam, nullptr);
    cam->setViewPose(view.from, engine::Quaternion::lookRotation(view.to - view.from));
    const engine::FrameCapture::Image before = drawSceneOnly();
    keepPicture("water");
    level.run(1.0f);
    cam->setViewPose(view.from, engine::Quaternion::lookRotation(view.to - view.from));
    const engine::FrameCapture::Image after = drawSceneOnly();
    cam->clearViewPose();

    // Where each looked-at pixel's view ray meets the ground: the water's pixels by where they lie.
    const float tanY = tanHalfHeight(*cam);
    const engine::Vector3 forward = (view.to - view.from).normalized();
    const engine::Quaternion look = engine::Quaternion::lookRotation(forward);
    const engine::Vector3 right = look * engine::Vector3::right(), up = look * engine::Vector3::up();
    int water = 0, moved = 0, shoreN = 0, openN = 0;
    double shore = 0, open = 0;
    for (int y = 2; y < kHeight; y += 4)
        for (int x = 2; x < kWidth; x += 4) {
            const engine::Vector3 dir = pixelRay(forward, right, up, tanY, x, y);
            if (dir.y >= -0.01f) continue;
            // The flat water (or the park's lawn under the pond) at its height.
            const float surface = GetParam() == "1" ? -0.8f : 0.25f;
            const engine::Vector3 p = view.from + dir * ((surface - view.from.y) / dir.y);
            const float d = view.fromShore(p);
            if (d < 0) continue;
            const Rgb a = at(before, x, y), b = at(after, x, y);
            ++water;
            moved += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
            const int bright = a.r + a.g + a.b;
            if (d > 0.3f && d < 2.0f) {
                shore += bright;
                ++shoreN;
            } else if (d > 8.0f && d < 20.0f) {
                open += bright;
                ++openN;
            }
        }
    ASSERT_GT(water, 2000) << "the view looks at the water";
    ASSERT_GT(shoreN, 50);
    ASSERT_GT(openN, 200);
    EXPECT_GT(moved, water / 5) << "of " << water << " water pixels, " << moved << " changed in a second";
    EXPECT_GT(shore / shoreN, open / openN + 40) << "the band along the shore is lighter than the open water";
}

INSTANTIATE_TEST_SUITE_P(Towns, LevelRender, testing::Values("1", "2", "3"),
                         [](const testing::TestParamInfo<std::string>& i) { return "level_" + i.param; });

} // namespace
