// The camera's collision step and its reset, on the real physics with a real bird standing on the
// ground: the follow camera places itself as always; the view is kept in front of walls, above the
// ground, and eases back out once the way is clear; the reset puts the orbit back behind the bird.
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/flight/FloatValue.h"
#include "game/input_camera/CameraCollision.h"
#include "game/input_camera/CameraReset.h"
#include "game/input_camera/FlightCam.h"
#include "tests/support/BirdTestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using engine::Object;
using engine::PhysicsWorld;
using engine::Vector3;
using game::CameraCollision;
using game::FlightCam;

namespace {

std::shared_ptr<game::FloatValue> valueOf(float v) {
    auto f = std::make_shared<game::FloatValue>();
    f->Value = v;
    return f;
}

// A bird standing at the origin on open ground, facing +z, and the follow camera 5 behind it and a
// little above, with or without the collision step.
struct CameraWorld {
    testsupport::BirdTestWorld w;
    Object* camera = nullptr;
    FlightCam* follow = nullptr;
    CameraCollision* collision = nullptr;
    engine::Camera* lens = nullptr;
    std::shared_ptr<game::FloatValue> orbitX = valueOf(0), orbitY = valueOf(0);
    std::shared_ptr<game::FloatValue> offsetZ = valueOf(-5), offsetY = valueOf(1.5f);
    std::shared_ptr<game::FloatValue> reset = valueOf(0);

    explicit CameraWorld(bool withCollision = true) {
        w.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
        w.addTestBird({0, 0.3f, 0});
        EXPECT_TRUE(w.settle());
        camera = w.world.create("Camera");
        camera->setPose(w.bird->position() + Vector3(0, 1.5f, -5), w.bird->rotation());
        lens = camera->add<engine::Camera>();
        follow = camera->add<FlightCam>();
        follow->Follow = w.bird;
        follow->OrbitX = orbitX;
        follow->OrbitY = orbitY;
        follow->OffsetZ = offsetZ;
        follow->OffsetY = offsetY;
        if (withCollision) collision = camera->add<CameraCollision>();
        auto* r = camera->add<game::CameraReset>();
        r->Camera = follow;
        r->ResetInput = reset;
    }

    Vector3 bird() const { return w.bird->position(); }
    Vector3 view() const { return lens->viewPosition(); }
    // Whether any scenery stands between the view and the bird.
    bool birdHidden() {
        const Vector3 toBird = bird() - view();
        return w.physics.raycast(view(), toBird, toBird.length(), PhysicsWorld::CastFilter::StaticOnly)
            .has_value();
    }
    void run(float seconds) { w.simulate(seconds); }
    void orbit(float yawPerStep, float pitchPerStep, int steps) {
        orbitX->Value = yawPerStep;
        orbitY->Value = pitchPerStep;
        w.step(steps);
        orbitX->Value = orbitY->Value = 0;
    }
};

TEST(CameraCollision, a_wall_between_bird_and_camera_keeps_the_view_on_the_birds_side) {
    CameraWorld c;
    c.w.staticBox("Wall", {0, 5, -2.5f}, {20, 10, 0.4f}); // bird-side face at z = -2.3
    c.run(2.0f);
    EXPECT_LT(c.camera->position().z, -2.7f) << "the follow camera itself stands behind the wall";
    EXPECT_GT(c.view().z, -2.3f + c.collision->radius * 0.9f) << "the view is in front of it";
    EXPECT_FALSE(c.birdHidden());
    EXPECT_LT(c.collision->shownDistance(), c.collision->freeDistance());
}

TEST(CameraCollision, a_bird_with_its_back_to_a_wall_is_seen_from_its_side_not_from_inside_the_wall) {
    // The wall stands closer behind the bird than the camera may come: straight back there is no
    // room, so the view goes round to the side of the bird, or over it.
    for (const float gap : {0.1f, 0.25f, 0.45f}) {
        SCOPED_TRACE(gap);
        CameraWorld c;
        c.w.staticBox("Wall", {0, 5, -gap - 0.2f}, {20, 10, 0.4f}); // bird-side face at z = -gap
        c.run(2.0f);
        const Vector3 v = c.view();
        EXPECT_TRUE(v.z > -gap || v.y > 10.0f) << "the view stands inside the wall at z " << v.z;
        EXPECT_GE((v - c.bird()).length(), c.collision->minDistance - 0.01f);
        EXPECT_FALSE(c.birdHidden());
        // It still looks at the bird.
        EXPECT_GT(Vector3::dot(c.lens->viewForward(), (c.bird() - v).normalized()), 0.8f);
    }
}

TEST(CameraCollision, the_follow_cameras_own_placement_is_left_as_it_is) {
    CameraWorld with(true), without(false);
    for (CameraWorld* c : {&with, &without}) {
        c->w.staticBox("Wall", {0, 5, -2.5f}, {20, 10, 0.4f});
        c->run(1.0f);
        c->orbit(1.5f, 0, 40);
        c->run(1.0f);
    }
    EXPECT_EQ(with.camera->position(), without.camera->position());
    EXPECT_EQ(with.camera->rotation(), without.camera->rotation());
    EXPECT_FALSE(without.lens->hasViewPose());
    EXPECT_NE(with.view(), with.camera->position()) << "only the view moved";
}

TEST(CameraCollision, orbited_below_the_ground_the_view_stays_above_it) {
    CameraWorld c;
    c.run(1.0f);
    // Pitched down under the bird: the follow camera goes below the ground.
    c.orbit(0, -2.0f, 40);
    c.run(0.5f);
    ASSERT_LT(c.camera->position().y, 0.0f) << "the follow camera is under the ground";
    EXPECT_GE(c.view().y, c.collision->clearance * 0.95f);
    EXPECT_FALSE(c.birdHidden());
}

TEST(CameraCollision, eases_back_out_smoothly_when_the_wall_is_gone) {
    CameraWorld c;
    Object* wall = c.w.staticBox("Wall", {0, 5, -2.5f}, {20, 10, 0.4f});
    c.run(2.0f);
    const float blocked = c.collision->shownDistance();
    const float free = c.collision->freeDistance();
    ASSERT_LT(blocked, free - 1.0f);

    wall->destroy();
    float last = blocked;
    int frames = 0;
    // Each frame a little further out, never a leap, until it stands where the follow camera is.
    while (c.collision->shownDistance() < c.collision->freeDistance() - 0.01f && frames < 150) {
        c.w.step();
        ++frames;
        const float now = c.collision->shownDistance();
        EXPECT_GE(now, last - 1e-4f) << "frame " << frames;
        EXPECT_LT(now - last, 0.1f * (free - blocked) + 0.05f) << "frame " << frames;
        last = now;
    }
    EXPECT_GT(frames, 10) << "not in one jump";
    EXPECT_LT(frames, 100) << "out again within two seconds";
    EXPECT_LT((c.view() - c.camera->position()).length(), 0.02f);
}

TEST(CameraCollision, the_reset_puts_the_orbit_back_behind_the_bird) {
    CameraWorld c;
    c.run(1.0f);
    const Vector3 behind = c.camera->position() - c.bird();
    c.orbit(2.0f, 0.5f, 45); // swung round to the bird's side, and up
    c.run(0.5f);
    ASSERT_GT((c.camera->position() - c.bird() - behind).length(), 3.0f);

    c.reset->Value = 1; // pressed, and held: one press resets once
    c.run(1.0f);
    EXPECT_EQ(c.follow->orbitAngles().x, 0.0f);
    EXPECT_EQ(c.follow->orbitAngles().y, 0.0f);
    EXPECT_LT((c.camera->position() - c.bird() - behind).length(), 0.05f);

    // While it is still held, orbiting works again.
    c.orbit(2.0f, 0, 10);
    c.run(0.2f);
    EXPECT_NEAR(c.follow->orbitAngles().x, 20.0f, 1e-3f);
}

} // namespace
