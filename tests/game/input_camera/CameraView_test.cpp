// What the game camera shows of the bird in the flight sandbox, with the scene's own camera steps
// (the follow camera and the collision step): after a crash it looks at the bird from behind, not
// down on it; between houses in the town's narrow gaps the bird stays in view.
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiSystem.h"
#include "game/flight/BirdController.h"
#include "game/flight/Flying.h"
#include "game/gameplay/arrowPlacementScript.h"
#include "game/gameplay/perchScript.h"
#include "game/input_camera/CameraCollision.h"
#include "game/menus/menuScript.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using engine::Vector3;
using inputtest::SandboxFlight;

namespace {

Vector3 flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z).normalized();
}

class CameraView : public testing::Test {
protected:
    SandboxFlight sandbox;
    engine::Camera* lens = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        lens = sandbox.camera()->get<engine::Camera>();
        ASSERT_NE(lens, nullptr);
    }
    void takeOff() {
        sandbox.press("Space");
        sandbox.run(0.3f);
        sandbox.release("Space");
        sandbox.run(2.0f);
        ASSERT_EQ(sandbox.state(), "Flying");
    }
    // How far below the horizon the view points, degrees.
    float viewDip() const {
        return std::asin(std::clamp(-lens->viewForward().y, -1.0f, 1.0f)) * engine::MathUtil::kRadToDeg;
    }
};

TEST_F(CameraView, after_a_crash_the_camera_looks_at_the_bird_from_behind_not_down) {
    takeOff();
    // Rush and nose down held: the bird dives into the street and crashes, the ragdoll tumbling.
    engine::Object& bird = *sandbox.bird();
    sandbox.press("Left Shift");
    sandbox.press("Up");
    float steepest = 0.0f;
    bool crashed = false;
    int crashFrames = 0;
    for (int i = 0; i < 8 * 60 && !(crashed && sandbox.state() == "Standing"); ++i) {
        sandbox.run(SandboxFlight::kFrameSeconds);
        if (!crashed && sandbox.state() == "Crashing") {
            crashed = true;
            sandbox.release("Left Shift");
            sandbox.release("Up");
        }
        // The camera takes half a second to swing down from above the dive.
        if (crashed && ++crashFrames > 30) steepest = std::max(steepest, viewDip());
    }
    ASSERT_TRUE(crashed);
    ASSERT_EQ(sandbox.state(), "Standing");
    // Give the camera its second to ease in behind the standing bird.
    sandbox.run(1.5f);
    EXPECT_LT(steepest, 50.0f) << "the camera looked down on the tumbling bird";
    EXPECT_LT(viewDip(), 30.0f);
    const Vector3 toBird = flat(bird.position() - lens->viewPosition());
    EXPECT_GT(Vector3::dot(toBird, flat(bird.forward())), 0.8f) << "not behind the standing bird";
}

} // namespace

namespace {

// Level 1 as a player starts it: PLAY, take off from the start roof.
class LevelView : public testing::Test {
protected:
    SandboxFlight level{"1"};
    engine::Camera* lens = nullptr;

    void SetUp() override {
        ASSERT_TRUE(level.loaded()) << level.error();
        level.press("Return");
        level.run(0.05f);
        level.release("Return");
        level.run(0.5f);
        lens = level.camera()->get<engine::Camera>();
        ASSERT_NE(lens, nullptr);
    }
    // The top of the arrow over the bird, and the bottom of the clock box in the picture.
    static constexpr float kArrowTop = 0.45f;
    static constexpr float kClockBoxBottom = 1.0f - 136.0f / 1080.0f;

    float viewDip() const {
        return std::asin(std::clamp(-lens->viewForward().y, -1.0f, 1.0f)) * engine::MathUtil::kRadToDeg;
    }
    // Height in the picture, 0 at the bottom edge and 1 at the top, of a point `above` over the bird.
    float heightInPicture(float above) const {
        const Vector3 p = level.bird()->position() + Vector3(0, above, 0);
        return lens->worldToViewportPoint(p, 16.0f / 9.0f).y;
    }
};

TEST_F(LevelView, climbing_keeps_the_bird_and_the_arrow_clear_of_the_clock_box) {
    level.press("Space");
    level.run(0.3f);
    level.release("Space");
    level.run(1.5f);
    float highestBird = 0.0f, highestArrow = 0.0f;
    // Nose up and flapping: a climb, then a stall and a fall, then flying on.
    level.press("Down");
    for (int i = 0; i < 6 * 60; ++i) {
        if (i % 24 == 0) level.press("Space");
        if (i % 24 == 8) level.release("Space");
        if (i == 3 * 60) level.release("Down");
        level.run(SandboxFlight::kFrameSeconds);
        highestBird = std::max(highestBird, heightInPicture(0.0f));
        highestArrow = std::max(highestArrow, heightInPicture(kArrowTop));
    }
    // The clock box covers the top eighth of the picture.
    EXPECT_LT(highestBird, 0.8f);
    EXPECT_LT(highestArrow, kClockBoxBottom);
}

TEST_F(LevelView, raising_the_camera_over_the_start_roof_still_shows_the_town_beyond_it) {
    // The camera swung up over the standing bird for two seconds.
    level.press("R");
    level.run(2.0f);
    level.release("R");
    level.run(0.5f);
    ASSERT_EQ(level.state(), "Standing");
    const Vector3 view = lens->viewPosition();
    ASSERT_GT(view.y, level.bird()->position().y + 0.5f) << "the camera did not go up";
    // The top edge of the picture looks past the roof the bird stands on.
    auto& physics = level.world.system<engine::PhysicsWorld>();
    const auto under = physics.raycast(level.bird()->position(), -Vector3::up(), 2.0f);
    ASSERT_TRUE(under.has_value());
    const engine::Quaternion toTop =
        engine::Quaternion::angleAxis(-0.5f * lens->fieldOfView, lens->viewRight());
    const auto topEdge = physics.raycast(view, toTop * lens->viewForward(), 500.0f);
    EXPECT_TRUE(!topEdge || topEdge->collider != under->collider)
        << "only the roof in the picture, looking down " << viewDip() << " degrees";
    EXPECT_GT(heightInPicture(0.0f), 0.19f);
    EXPECT_LT(heightInPicture(kArrowTop), kClockBoxBottom);
}

} // namespace

namespace {

// A spot of level 1's town on the street between two houses: the gap across it, its two walls, and
// a side the bird can face.
struct Gap {
    Vector3 ground;
    Vector3 across; // from the nearer wall to the farther one
    float width;
};

// Gaps of the real town no wider than `widest`, open to the sky, with the street's surface under
// them, found by casting rays into the level's own colliders from a grid over the old town.
std::vector<Gap> narrowGaps(engine::PhysicsWorld& physics, float widest, size_t wanted) {
    using Filter = engine::PhysicsWorld::CastFilter;
    std::vector<Gap> gaps;
    for (float z = -60.0f; z <= 50.0f && gaps.size() < wanted; z += 1.0f) {
        for (float x = -80.0f; x <= 80.0f && gaps.size() < wanted; x += 1.0f) {
            const auto down = physics.raycast({x, 60.0f, z}, -Vector3::up(), 80.0f, Filter::StaticOnly);
            if (!down || down->point.y > 1.0f || down->normal.y < 0.9f) continue;
            const Vector3 at = down->point + Vector3(0, 0.5f, 0);
            if (physics.raycast(at, Vector3::up(), 40.0f, Filter::StaticOnly)) continue;
            for (const Vector3& axis : {Vector3(1, 0, 0), Vector3(0, 0, 1)}) {
                const auto a = physics.raycast(at, axis, 4.0f, Filter::StaticOnly);
                const auto b = physics.raycast(at, -axis, 4.0f, Filter::StaticOnly);
                if (!a || !b || a->distance + b->distance > widest) continue;
                // Keep found gaps apart: one spot per gap.
                bool near = false;
                for (const Gap& g : gaps)
                    near = near || Vector3::distance(g.ground, down->point) < 8.0f;
                if (near) continue;
                const bool aNearer = a->distance < b->distance;
                // The bird stands a third of the way across, nearer one wall.
                const float from = aNearer ? a->distance : b->distance;
                const Vector3 across = aNearer ? -axis : axis;
                const float width = a->distance + b->distance;
                const Vector3 ground = down->point - across * (from - width / 3.0f);
                gaps.push_back({ground, across, width});
                break;
            }
        }
    }
    return gaps;
}

// Level 1 as a player starts it, with the bird put down on the street in the narrow gaps between
// houses, as after a crash there or a landing from low flight.
class NarrowStreetView : public LevelView {
protected:
    // The bird stands again at `at`, facing `heading` (degrees about the vertical).
    void standAt(const Vector3& at, float heading) {
        engine::Object& bird = *level.bird();
        bird.setPosition(at + Vector3(0, 0.25f, 0));
        bird.setRotation(engine::Quaternion::euler(0, heading, 0));
        level.controller()->startUp();
        level.controller()->rigidBody()->setVelocity(Vector3::zero());
    }
    // Whatever of the scenery stands between the view and the bird, seen from either end (a ray
    // that starts inside a wall does not see that wall).
    std::string blocked() {
        auto& physics = level.world.system<engine::PhysicsWorld>();
        using Filter = engine::PhysicsWorld::CastFilter;
        const Vector3 view = lens->viewPosition();
        const Vector3 bird = level.bird()->position();
        const Vector3 toBird = bird - view;
        if (auto hit = physics.raycast(view, toBird, toBird.length(), Filter::StaticOnly))
            return "from the view: " + hit->collider->object()->name();
        if (auto hit = physics.raycast(bird, -toBird, toBird.length(), Filter::StaticOnly))
            return "from the bird: " + hit->collider->object()->name();
        return "";
    }
};

TEST_F(NarrowStreetView, the_bird_stays_in_view_between_houses_whichever_way_it_faces) {
    auto& physics = level.world.system<engine::PhysicsWorld>();
    const std::vector<Gap> gaps = narrowGaps(physics, 3.5f, 6);
    ASSERT_GE(gaps.size(), 3u) << "level 1 has no narrow gaps between houses any more";
    for (const Gap& g : gaps) {
        // Facing the farther wall (the camera's way straight back ends at the nearer one), the
        // nearer wall, and along the gap either way.
        const float acrossHeading = std::atan2(g.across.x, g.across.z) * engine::MathUtil::kRadToDeg;
        for (const float turn : {0.0f, 180.0f, 90.0f, -90.0f}) {
            standAt(g.ground, acrossHeading + turn);
            level.run(2.5f);
            const Vector3 bird = level.bird()->position();
            SCOPED_TRACE(testing::Message()
                         << "gap " << g.width << " wide at " << bird.x << ", " << bird.y << ", " << bird.z
                         << ", facing " << acrossHeading + turn << "; view at " << lens->viewPosition().x
                         << ", " << lens->viewPosition().y << ", " << lens->viewPosition().z);
            EXPECT_EQ(blocked(), "");
            // The bird is in the picture, in front of the camera.
            const Vector3 onScreen = lens->worldToViewportPoint(bird, 16.0f / 9.0f);
            EXPECT_GT(onScreen.z, lens->nearClipPlane);
            EXPECT_TRUE(onScreen.x > 0.05f && onScreen.x < 0.95f && onScreen.y > 0.05f && onScreen.y < 0.95f)
                << "the bird at " << onScreen.x << ", " << onScreen.y << " of the picture";
        }
    }
}

} // namespace

namespace {

// Crashes on level 1's roofs near an edge, from where the ragdoll mostly goes over and falls to the
// street, on the level's own colliders (its land is one box kilometres wide).
class LevelCrash : public NarrowStreetView {};

TEST_F(LevelCrash, a_crash_near_a_roofs_edge_is_over_in_a_few_seconds) {
    auto& physics = level.world.system<engine::PhysicsWorld>();
    using Filter = engine::PhysicsWorld::CastFilter;
    engine::Object& bird = *level.bird();
    game::BirdController& controller = *level.controller();
    int crashes = 0, quick = 0;
    for (float z = -60.0f; z <= 50.0f && crashes < 6; z += 2.7f) {
        for (float x = -80.0f; x <= 80.0f && crashes < 6; x += 3.1f) {
            // A roof 3 to 10 units up with the street a unit and a half beyond one of its edges.
            const auto roof = physics.raycast({x, 60.0f, z}, -Vector3::up(), 80.0f, Filter::StaticOnly);
            if (!roof || roof->point.y < 3.0f || roof->point.y > 10.0f) continue;
            Vector3 out;
            for (const Vector3& d :
                 {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)}) {
                const Vector3 beyond = roof->point + d * 1.5f;
                const auto street =
                    physics.raycast({beyond.x, 60.0f, beyond.z}, -Vector3::up(), 80.0f, Filter::StaticOnly);
                if (street && street->point.y < 1.0f) {
                    out = d;
                    break;
                }
            }
            if (out == Vector3::zero()) continue;
            ++crashes;
            // Gliding towards the edge, 30 degrees down, at a player's flying speed.
            controller.startUp();
            bird.setPosition(roof->point + Vector3(0, 0.5f, 0));
            bird.setRotation(engine::Quaternion::lookRotation(out, Vector3::up()));
            controller.replaceState(std::make_unique<game::Flying>(controller, controller.PerchScript));
            controller.rigidBody()->setKinematic(false);
            controller.rigidBody()->setVelocity((out * 0.87f - Vector3::up() * 0.5f) * 8.0f);
            for (int i = 0; i < 60 && level.state() != "Crashing"; ++i)
                level.run(SandboxFlight::kFrameSeconds);
            ASSERT_EQ(level.state(), "Crashing") << "at " << x << ", " << z;
            // Timed from the crash, or from reaching the street for a ragdoll that falls to it.
            float seconds = 0.0f, total = 0.0f;
            bool fell = false;
            while (level.state() == "Crashing" && total < 12.0f) {
                level.run(SandboxFlight::kFrameSeconds);
                seconds += SandboxFlight::kFrameSeconds;
                total += SandboxFlight::kFrameSeconds;
                if (!fell && bird.position().y < 1.0f) {
                    fell = true;
                    seconds = 0.0f;
                }
            }
            EXPECT_EQ(level.state(), "Standing") << "at " << x << ", " << z;
            // Three to four seconds in most crashes; on the town's land, one box kilometres wide,
            // an inexact contact now and then kicks a lying part and costs a few seconds more.
            quick += seconds < 4.5f;
            EXPECT_LT(seconds, 8.0f) << "the crash at " << x << ", " << z << " on a roof " << roof->point.y
                                     << " up, " << (fell ? "fallen to the street" : "on the roof") << ", "
                                     << total << " s in all";
        }
    }
    EXPECT_GE(quick * 3, crashes * 2) << "fewer than two crashes in three stood within 4.5 s";
    EXPECT_GE(crashes, 3) << "level 1 has too few roofs by a street";
}

} // namespace

namespace {

using Filter = engine::PhysicsWorld::CastFilter;
using PixelRect = engine::UiSystem::Rect;

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string describeRect(const PixelRect& r) {
    return std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) +
           "x" + std::to_string(int(r.height));
}

// Level 1 in play, with what the picture shows measured in drawable pixels of a screen of the
// size set on the UI (the camera's picture takes that shape).
class LevelPicture : public NarrowStreetView {
protected:
    // A game in play: PLAY from the menu, the arrow leading to the nearest message.
    void SetUp() override {
        NarrowStreetView::SetUp();
        level.world.findObject("Menu")->get<game::menuScript>()->Play();
        level.run(1.0f);
        ASSERT_TRUE(game()->inGame());
    }
    engine::UiSystem& ui() { return engine::UiSystem::of(level.world); }
    game::perchScript* game() {
        std::vector<game::perchScript*> found;
        level.world.findAll(found);
        return found.empty() ? nullptr : found.front();
    }
    engine::PhysicsWorld& physics() { return level.world.system<engine::PhysicsWorld>(); }
    engine::Vector2 screen() { return ui().screenSize(); }

    // A world point in the picture, pixels from the top left; z the depth in front of the view.
    Vector3 onScreen(const Vector3& p) {
        const engine::Vector2 s = screen();
        const Vector3 v = lens->worldToViewportPoint(p, s.x / s.y);
        return {v.x * s.x, (1.0f - v.y) * s.y, v.z};
    }
    // The HUD panels the bird and the arrow keep clear of, as laid out now.
    std::vector<std::pair<std::string, PixelRect>> panels() {
        std::vector<std::pair<std::string, PixelRect>> out;
        const engine::Object* hud = level.world.findObject("GameHud");
        for (const char* name : {"TimeBox", "ScoreBox", "ArrowDistance"})
            if (const engine::Object* o = hud ? hud->find(name) : nullptr; o && o->activeInHierarchy())
                out.emplace_back(name, ui().rectOf(*o));
        return out;
    }
    // The arrow as drawn: the box around its model's corners in the picture. Empty when hidden.
    std::optional<PixelRect> arrowBounds() {
        const engine::Object* arrow = game()->Arrow.get();
        const auto* model = arrow ? arrow->get<engine::MeshRenderer>() : nullptr;
        if (!model || !arrow->activeInHierarchy() || !model->mesh()) return std::nullopt;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : model->mesh()->vertices()) {
            const Vector3 p = onScreen(model->worldMatrix().transformPoint(v.position));
            if (p.z <= lens->nearClipPlane) return PixelRect{-1e4f, -1e4f, 2e4f, 2e4f}; // across the view
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }
    // The height of the view over the scenery under it (the view looked for from above).
    float viewHeight() {
        const Vector3 view = lens->viewPosition();
        const auto under =
            physics().raycast(view + Vector3(0, 30, 0), -Vector3::up(), 60.0f, Filter::StaticOnly);
        return under ? view.y - under->point.y : 99.0f;
    }
    // Flies the bird from `from` along `velocity` until it crashes.
    bool crashFrom(const Vector3& from, const Vector3& velocity) {
        game::BirdController& controller = *level.controller();
        engine::Object& bird = *level.bird();
        controller.startUp();
        bird.setPosition(from);
        bird.setRotation(engine::Quaternion::lookRotation(flat(velocity), Vector3::up()));
        controller.replaceState(std::make_unique<game::Flying>(controller, controller.PerchScript));
        controller.rigidBody()->setKinematic(false);
        controller.rigidBody()->setVelocity(velocity);
        for (int i = 0; i < 90 && level.state() != "Crashing"; ++i)
            level.run(SandboxFlight::kFrameSeconds);
        return level.state() == "Crashing";
    }
};

// A crash of the bird on level 1: where it starts and how fast it flies.
struct CrashCase {
    std::string name;
    Vector3 from;
    Vector3 velocity;
};

// Crashes in the town's streets (steeply down onto the street, along it) and against its walls
// (level, at a house's wall across the street), found on the level's own colliders.
std::vector<CrashCase> levelCrashes(engine::PhysicsWorld& physics) {
    std::vector<CrashCase> cases;
    int n = 0;
    for (const Gap& g : narrowGaps(physics, 7.0f, 3)) {
        const Vector3 along(g.across.z, 0, -g.across.x);
        cases.push_back({"street " + std::to_string(++n), g.ground + Vector3(0, 2.5f, 0) - along * 4.0f,
                         along * 9.0f - Vector3::up() * 7.0f});
    }
    int walls = 0;
    for (float z = -50.0f; z <= 40.0f && walls < 3; z += 7.3f) {
        for (float x = -70.0f; x <= 70.0f && walls < 3; x += 6.1f) {
            const auto down = physics.raycast({x, 60.0f, z}, -Vector3::up(), 80.0f, Filter::StaticOnly);
            if (!down || down->point.y > 1.0f || down->normal.y < 0.9f) continue;
            const Vector3 at = down->point + Vector3(0, 2.2f, 0);
            for (const Vector3& d :
                 {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(0, 0, -1)}) {
                const auto wall = physics.raycast(at, d, 9.0f, Filter::StaticOnly);
                if (!wall || wall->distance < 5.0f || std::fabs(wall->normal.y) > 0.2f) continue;
                if (physics.raycast(at, -d, 3.0f, Filter::StaticOnly)) continue;
                cases.push_back({"wall " + std::to_string(++walls), at, d * 9.0f});
                break;
            }
        }
    }
    return cases;
}

// Every frame of a crash from the moment the view has had time to rise (0.4 s) until a second
// after the bird has stood again: the bird in the picture and clear of the HUD's clock and score,
// nothing of the town between the view and the bird, the view above the ground and looking down
// no steeper than a bound; the arrow clear of the HUD; the ragdoll on the street, not sunk into
// it. Crashes in the streets and against walls.
TEST_F(LevelPicture, after_a_crash_the_view_looks_at_the_bird_from_behind_and_above) {
    const std::vector<CrashCase> crashes = levelCrashes(physics());
    ASSERT_GE(crashes.size(), 4u) << "level 1 has too few streets and walls to crash at";
    int streets = 0, walls = 0;
    for (const CrashCase& c : crashes) {
        SCOPED_TRACE(c.name + " from " + std::to_string(c.from.x) + ", " + std::to_string(c.from.z));
        ASSERT_TRUE(crashFrom(c.from, c.velocity));
        (c.name.rfind("wall", 0) == 0 ? walls : streets) += 1;
        float since = 0.0f, standing = 0.0f, lowest = 99.0f, steepest = 0.0f, behind = 0.0f, sunk = 99.0f;
        int frames = 0, hidden = 0, offPicture = 0, underPanel = 0, arrowOnPanel = 0;
        while (standing < 1.0f && since < 12.0f) {
            level.run(SandboxFlight::kFrameSeconds);
            since += SandboxFlight::kFrameSeconds;
            if (level.state() != "Crashing") standing += SandboxFlight::kFrameSeconds;
            if (since < 0.4f) continue;
            ++frames;
            const Vector3 bird = level.bird()->position();
            const Vector3 at = onScreen(bird);
            const engine::Vector2 s = screen();
            if (!(at.z > 0 && at.x > 0.05f * s.x && at.x < 0.95f * s.x && at.y > 0.05f * s.y &&
                  at.y < 0.95f * s.y))
                ++offPicture;
            for (const auto& [name, r] : panels())
                if (name != "ArrowDistance" && overlap(r, PixelRect{at.x - 20, at.y - 20, 40, 40}))
                    ++underPanel;
            if (const auto a = arrowBounds())
                for (const auto& [name, r] : panels())
                    arrowOnPanel += overlap(*a, r);
            // Scenery on the line from the view to the bird, more than the bird's own size before
            // it (the lying bird's middle is a hair above the street).
            const Vector3 view = lens->viewPosition();
            if (auto hit = physics().raycast(view, bird - view, (bird - view).length(), Filter::StaticOnly);
                hit && Vector3::distance(hit->point, bird) > 0.3f)
                ++hidden;
            if (level.state() == "Crashing" && since > 0.6f) {
                lowest = std::min(lowest, viewHeight());
                // The ragdoll lies on the street, not sunk into it (the spine's capsule is 0.058
                // thick around the bird's middle).
                if (auto ground =
                        physics().raycast(bird + Vector3(0, 1, 0), -Vector3::up(), 3.0f, Filter::StaticOnly))
                    sunk = std::min(sunk, bird.y - ground->point.y);
                steepest = std::max(steepest, viewDip());
                // Behind the bird's flight, not in front of it.
                behind = Vector3::dot(flat(bird - view), flat(c.velocity));
            }
        }
        EXPECT_GE(standing, 1.0f) << "the bird did not stand within 12 s";
        EXPECT_EQ(offPicture, 0) << "of " << frames << " frames";
        EXPECT_EQ(underPanel, 0) << "of " << frames << " frames";
        EXPECT_EQ(arrowOnPanel, 0) << "of " << frames << " frames";
        EXPECT_EQ(hidden, 0) << "of " << frames << " frames";
        EXPECT_GT(lowest, 0.7f) << "the view came down to the street";
        EXPECT_GT(sunk, 0.03f) << "the bird's body sank into the street";
        EXPECT_LT(steepest, 40.0f) << "the view looked down on the bird";
        EXPECT_GT(behind, 0.7f) << "not behind the bird's flight as it stood up";
    }
    EXPECT_GE(streets, 2);
    EXPECT_GE(walls, 2);
}

// The arrow over the bird kept clear of the HUD's clock, score and distance label whatever the
// camera does: standing on the start roof, in level flight, climbing (the camera low under the
// bird), after a crash in a street, on a desktop screen and on a phone held either way.
TEST_F(LevelPicture, the_arrow_stays_clear_of_the_hud_panels_in_every_camera_state) {
    const std::vector<CrashCase> crashes = levelCrashes(physics());
    ASSERT_FALSE(crashes.empty());
    struct Size {
        const char* name;
        engine::Vector2 pixels;
    };
    for (const Size& size : {Size{"desktop", {1920, 1080}}, Size{"phone portrait", {1170, 2532}},
                             Size{"phone landscape", {2532, 1170}}}) {
        ui().setScreenSize(size.pixels);
        level.world.findObject("Menu")->get<game::menuScript>()->Play();
        std::string state;
        int frames = 0, shown = 0;
        auto watch = [&](float seconds) {
            for (float t = 0; t < seconds; t += SandboxFlight::kFrameSeconds) {
                level.run(SandboxFlight::kFrameSeconds);
                ++frames;
                const auto a = arrowBounds();
                if (!a) continue;
                ++shown;
                for (const auto& [name, r] : panels())
                    EXPECT_FALSE(overlap(*a, r))
                        << size.name << ", " << state << ": the arrow at " << describeRect(*a) << " and "
                        << name << " at " << describeRect(r);
                // And inside the screen.
                EXPECT_TRUE(a->x >= 0 && a->y >= 0 && a->x + a->width <= size.pixels.x &&
                            a->y + a->height <= size.pixels.y)
                    << size.name << ", " << state << ": the arrow at " << describeRect(*a);
            }
        };
        state = "on the start roof";
        watch(1.0f);
        state = "taking off";
        level.press("Space");
        watch(0.3f);
        level.release("Space");
        watch(1.5f);
        state = "in level flight";
        watch(1.0f);
        // Nose up and flapping: a climb, the camera low behind and under the bird.
        state = "climbing";
        level.press("Down");
        for (int i = 0; i < 8; ++i) {
            level.press("Space");
            watch(0.15f);
            level.release("Space");
            watch(0.25f);
        }
        level.release("Down");
        state = "after a crash";
        ASSERT_TRUE(crashFrom(crashes.front().from, crashes.front().velocity));
        watch(3.0f);
        EXPECT_GT(shown, frames / 2) << size.name << ": the arrow was hidden";
    }
}

} // namespace

namespace {

// Turning low beside a wall: level 1's narrow streets and level 3's street canyons (blocks 12 to
// 38 high), the bird flying along the street a couple of units from one wall and turning towards
// it or away. On no frame is the bird hidden behind the town, out of the picture, or the picture
// filled by a wall right in front of the view.
class TurnByWall : public testing::TestWithParam<const char*> {
protected:
    SandboxFlight level{GetParam()};
    engine::Camera* lens = nullptr;
    using Filter = engine::PhysicsWorld::CastFilter;

    void SetUp() override {
        ASSERT_TRUE(level.loaded()) << level.error();
        level.world.findObject("Menu")->get<game::menuScript>()->Play();
        level.run(0.5f);
        lens = level.camera()->get<engine::Camera>();
        ASSERT_NE(lens, nullptr);
    }
    engine::PhysicsWorld& physics() { return level.world.system<engine::PhysicsWorld>(); }

    // Street spots open to the sky with a wall at least 8 high beside them, 2.5 units off it at a
    // height of 3, and the way along the street clear for 12 units ahead and 14 back.
    struct Spot {
        Vector3 at, along, wall;
    };
    std::vector<Spot> spots(size_t wanted) {
        std::vector<Spot> out;
        for (float z = -150.0f; z <= 150.0f && out.size() < wanted; z += 9.7f)
            for (float x = -150.0f; x <= 150.0f && out.size() < wanted; x += 8.3f) {
                const auto down =
                    physics().raycast({x, 80.0f, z}, -Vector3::up(), 100.0f, Filter::StaticOnly);
                if (!down || down->point.y > 1.0f || down->normal.y < 0.9f) continue;
                const Vector3 at = down->point + Vector3(0, 3, 0);
                if (physics().raycast(at, Vector3::up(), 60.0f, Filter::StaticOnly)) continue;
                for (const Vector3& d :
                     {Vector3(1, 0, 0), Vector3(0, 0, 1), Vector3(-1, 0, 0), Vector3(0, 0, -1)}) {
                    const auto wall = physics().raycast(at, d, 8.0f, Filter::StaticOnly);
                    if (!wall || std::fabs(wall->normal.y) > 0.2f) continue;
                    if (!physics().raycast(wall->point - d * 0.2f + Vector3(0, 5, 0), d, 1.0f,
                                           Filter::StaticOnly))
                        continue; // not tall
                    const Vector3 by = wall->point - d * 2.5f;
                    const Vector3 along(d.z, 0, -d.x);
                    if (physics().raycast(by, along, 12.0f, Filter::StaticOnly) ||
                        physics().raycast(by, -along, 14.0f, Filter::StaticOnly) ||
                        physics().raycast(by, -d, 2.3f, Filter::StaticOnly))
                        continue;
                    bool near = false;
                    for (const Spot& s : out)
                        near = near || Vector3::distance(s.at, by) < 20.0f;
                    if (!near) out.push_back({by, along, d});
                    break;
                }
            }
        return out;
    }
    // How much of the picture a wall fills right in front of the view: the share of a grid of
    // sight lines through the picture that meet the town within a unit.
    float wallInFace() {
        int close = 0, all = 0;
        for (float u = -0.8f; u <= 0.81f; u += 0.4f)
            for (float v = -0.8f; v <= 0.81f; v += 0.4f) {
                const float t = std::tan(0.5f * lens->fieldOfView * engine::MathUtil::kDegToRad);
                const Vector3 dir = lens->viewForward() + lens->viewRight() * (u * t * 16.0f / 9.0f) +
                                    lens->viewUp() * (v * t);
                ++all;
                close += physics().raycast(lens->viewPosition(), dir, 1.0f, Filter::StaticOnly).has_value();
            }
        return static_cast<float>(close) / static_cast<float>(all);
    }
};

TEST_P(TurnByWall, the_bird_stays_in_view_turning_low_beside_a_wall) {
    const std::vector<Spot> found = spots(4);
    ASSERT_GE(found.size(), 2u) << "no streets beside tall walls";
    game::BirdController& controller = *level.controller();
    engine::Object& bird = *level.bird();
    for (const Spot& s : found)
        for (const char* key : {"Left", "Right"}) {
            SCOPED_TRACE(testing::Message()
                         << "by the wall at " << s.at.x << ", " << s.at.z << ", turning " << key);
            controller.startUp();
            bird.setPosition(s.at - s.along * 9.0f);
            bird.setRotation(engine::Quaternion::lookRotation(s.along, Vector3::up()));
            controller.replaceState(std::make_unique<game::Flying>(controller, controller.PerchScript));
            controller.rigidBody()->setKinematic(false);
            controller.rigidBody()->setVelocity(s.along * 8.0f);
            // The camera catches up behind the bird flying straight (it was put there at once), then
            // the bird turns.
            level.run(1.0f);
            int frames = 0, hidden = 0, offPicture = 0, walled = 0;
            level.press(key);
            for (float t = 0; t < 2.5f; t += SandboxFlight::kFrameSeconds) {
                if (t > 1.2f) level.release(key);
                level.run(SandboxFlight::kFrameSeconds);
                ++frames;
                const Vector3 b = bird.position(), view = lens->viewPosition();
                const Vector3 at = lens->worldToViewportPoint(b, 16.0f / 9.0f);
                const bool inPicture =
                    at.z > 0 && at.x > 0.02f && at.x < 0.98f && at.y > 0.02f && at.y < 0.98f;
                offPicture += !inPicture;
                const auto hit = physics().raycast(view, b - view, (b - view).length(), Filter::StaticOnly);
                const bool behindTown = hit && Vector3::distance(hit->point, b) > 0.3f;
                hidden += behindTown;
                walled += (behindTown || !inPicture) && wallInFace() > 0.6f;
            }
            level.release(key);
            EXPECT_EQ(walled, 0) << "frames with a wall filling the picture and the bird hidden, of "
                                 << frames;
            EXPECT_EQ(hidden, 0) << "of " << frames;
            EXPECT_EQ(offPicture, 0) << "of " << frames;
        }
}

INSTANTIATE_TEST_SUITE_P(Levels, TurnByWall, testing::Values("1", "3"),
                         [](const testing::TestParamInfo<const char*>& level) {
                             return std::string("level_") + level.param;
                         });

} // namespace
