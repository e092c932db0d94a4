// The flight sandbox drawn for real (SDL's offscreen driver on Mesa's software renderer): after a
// take-off and a few seconds of flight the follow camera keeps the bird in the middle of the frame.
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/landingHintScript.h"
#include "game/input_camera/CameraFade.h"
#include "game/menus/menuScript.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

using inputtest::SandboxFlight;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

struct Rgb {
    int r, g, b;
};

Rgb at(const engine::FrameCapture::Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// The bird's feathers are browns (red over green over blue, all well apart); nothing else in the
// sandbox has that colour: walls, roofs and grass are greys, blues, teals, pinks, brick and green.
bool feather(Rgb p) {
    return p.r > p.g + 20 && p.g > p.b + 12 && p.r < 235;
}

struct Stain {
    int count = 0;
    float x = 0, y = 0; // mean position, as parts of the frame's width and height
};

Stain feathers(const engine::FrameCapture::Image& image) {
    Stain s;
    double sx = 0, sy = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (feather(at(image, x, y))) {
                ++s.count;
                sx += x;
                sy += y;
            }
    if (s.count) {
        s.x = static_cast<float>(sx / s.count / image.width);
        s.y = static_cast<float>(sy / s.count / image.height);
    }
    return s;
}

size_t distinctColours(const engine::FrameCapture::Image& image) {
    std::set<uint32_t> seen;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
        seen.insert(static_cast<uint32_t>(image.pixels[i]) << 16 |
                    static_cast<uint32_t>(image.pixels[i + 1]) << 8 | image.pixels[i + 2]);
    return seen.size();
}

TEST(SandboxRender, after_take_off_and_a_few_seconds_of_flight_the_bird_is_in_the_middle_of_the_frame) {
    SandboxFlight sandbox(kWidth, kHeight);
    if (!sandbox.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    ASSERT_TRUE(sandbox.loaded()) << sandbox.error();

    // The sandbox opens on its menu: Enter plays, and the menu makes way for the view.
    sandbox.press("Return");
    sandbox.run(0.1f);
    sandbox.release("Return");
    // Perched on the roof, then one flap takes off up the main street; two more keep it going.
    sandbox.run(1.0f);
    ASSERT_EQ(sandbox.state(), "Standing");
    for (float hold : {0.3f, 0.5f, 0.3f}) {
        sandbox.press("Space");
        sandbox.run(hold);
        sandbox.release("Space");
        sandbox.run(1.2f);
    }
    sandbox.run(1.0f);
    ASSERT_EQ(sandbox.state(), "Flying") << "still in the air, after about five seconds";

    // The message markers and the first game's hints on the overlay have the feathers' browns in
    // them (the gold marker's flap, the edges of yellow letters on dark): out of the picture.
    engine::Object* hud = sandbox.world.findObject("GameHud");
    hud->find("Markers")->setActive(false);
    std::vector<game::landingHintScript*> hints;
    sandbox.world.findAll(hints);
    for (auto* h : hints)
        h->setEnabled(false);
    hud->find("LandingHint")->setActive(false);
    const engine::FrameCapture::Image frame = sandbox.draw();
    ASSERT_EQ(frame.width, kWidth);
    ASSERT_EQ(frame.height, kHeight);
    EXPECT_GT(distinctColours(frame), 50u) << "the frame is blank";
    const Stain bird = feathers(frame);
    EXPECT_GT(bird.count, 20) << "the bird's colours are in the frame";
    EXPECT_NEAR(bird.x, 0.5f, 0.1f) << "across";
    EXPECT_NEAR(bird.y, 0.5f, 0.15f) << "up and down";
}

// The light pixels of the on-screen stick's knob (white, three quarters opaque) within its rectangle.
int knobPixels(SandboxFlight& sandbox, const engine::FrameCapture::Image& frame) {
    const auto r =
        engine::UiSystem::of(sandbox.world).rectOf(*sandbox.world.findObject("HUD")->find("Stick"));
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(frame.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(frame.width, static_cast<int>(r.x + r.width)); ++x) {
            const Rgb p = at(frame, x, y);
            if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
        }
    return n;
}

TEST(SandboxRender, the_touch_controls_fade_after_keyboard_play_and_come_back_on_a_click) {
    SandboxFlight sandbox(kWidth, kHeight);
    if (!sandbox.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
    sandbox.run(0.5f);
    EXPECT_GT(knobPixels(sandbox, sandbox.draw()), 10) << "shown at the start";

    // Eight seconds of turning on the roof by keyboard.
    for (int i = 0; i < 8; ++i) {
        const char* key = i % 2 ? "Left" : "Right";
        sandbox.press(key);
        sandbox.run(1.0f);
        sandbox.release(key);
    }
    EXPECT_EQ(knobPixels(sandbox, sandbox.draw()), 0) << "faded out";

    // A click on the stick.
    auto& ui = engine::UiSystem::of(sandbox.world);
    const auto r = ui.rectOf(*sandbox.world.findObject("HUD")->find("Stick"));
    const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    ui.pointerDown(engine::UiSystem::kMousePointer, centre);
    sandbox.run(0.1f);
    ui.pointerUp(engine::UiSystem::kMousePointer, centre);
    sandbox.run(0.3f);
    EXPECT_GT(knobPixels(sandbox, sandbox.draw()), 10) << "back";
}

} // namespace

namespace {

// Level 1's start roof with the bird standing and a balloon put on the line from the view to the
// bird: the balloon is drawn faded and the bird is seen through it; with the fade switched off
// the same balloon hides the bird.
TEST(CameraFade, the_bird_shows_through_a_balloon_between_the_view_and_it) {
    SandboxFlight level(640, 360, "1");
    if (!level.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    ASSERT_TRUE(level.loaded()) << level.error();
    level.world.findObject("Menu")->get<game::menuScript>()->Play();
    level.run(1.5f);
    ASSERT_EQ(level.state(), "Standing");
    const engine::Camera* lens = level.camera()->get<engine::Camera>();
    game::CameraFade* fade = level.camera()->get<game::CameraFade>();
    ASSERT_NE(fade, nullptr);
    std::vector<game::ballonScript*> balloons;
    level.world.findAll(balloons);
    ASSERT_FALSE(balloons.empty());
    engine::Object& balloon = *balloons.front()->object();

    // The bird's box in the picture, from its model's corners.
    engine::Object& bird = *level.bird();
    std::vector<engine::MeshRenderer*> parts;
    bird.getAllInChildren(parts);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const engine::MeshRenderer* part : parts) {
        const engine::Bounds b = part->bounds();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vector3 c(corner & 1 ? b.max().x : b.min().x, corner & 2 ? b.max().y : b.min().y,
                                    corner & 4 ? b.max().z : b.min().z);
            const engine::Vector3 v = lens->worldToViewportPoint(c, 640.0f / 360.0f);
            x0 = std::min(x0, v.x * 640), x1 = std::max(x1, v.x * 640);
            y0 = std::min(y0, (1 - v.y) * 360), y1 = std::max(y1, (1 - v.y) * 360);
        }
    }
    ASSERT_TRUE(x0 > 0 && y0 > 0 && x1 < 640 && y1 < 360) << "the bird is not all in the picture";

    // Before: no balloon. Then one a little smaller than the bird's box, halfway to the bird.
    const engine::FrameCapture::Image clear = level.draw();
    auto putBalloon = [&] {
        const engine::Vector3 view = lens->viewPosition();
        balloon.setPosition(view + (bird.position() - view) * 0.5f);
        balloon.setLocalScale(engine::Vector3::one() * 0.25f);
    };
    // Forty frames: the faded models are looked for near the bird every quarter second.
    auto drawWithBalloon = [&] {
        for (int i = 0; i < 40; ++i) {
            putBalloon();
            level.run(SandboxFlight::kFrameSeconds);
        }
        putBalloon();
        return level.draw();
    };
    const engine::FrameCapture::Image faded = drawWithBalloon();
    EXPECT_GT(fade->fadedCount(), 0u);
    fade->setEnabled(false);
    const engine::FrameCapture::Image covered = drawWithBalloon();

    auto same = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 24;
    };
    int hidden = 0, seen = 0;
    for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y)
        for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
            if (same(at(covered, x, y), at(clear, x, y))) continue;
            ++hidden;
            seen += same(at(faded, x, y), at(clear, x, y));
        }
    EXPECT_GT(hidden, 100) << "the balloon does not stand in front of the bird";
    // Seven pixels in ten of the faded balloon are left out.
    EXPECT_GT(seen * 2, hidden) << seen << " of the " << hidden << " pixels the balloon hides show the bird";
}

} // namespace
