// The wind that follows the bird's speed, the music at the options' volume and the ragdoll's
// thuds, measured on the loopback device in worlds with real physics.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/audio_anim/musicScript.h"
#include "game/audio_anim/ragdollSound.h"
#include "game/audio_anim/soarSoundScript.h"
#include "game/data/DB.h"
#include "game/flight/FloatValue.h"
#include "tests/game/audio_anim/SoundTest.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/PhysicsTestWorld.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;
using testsupport::LoopbackAudio;
using testsupport::RenderedSound;

constexpr float kToneHz = 500.0f;
constexpr float kToneAmplitude = 0.5f;

// A bird-like body flying at a steady velocity, no gravity, with the wind on it.
struct WindWorld {
    testsupport::PhysicsTestWorld physics;
    engine::AudioSystem& audio = soundtest::addLoopback(physics.world);
    engine::Object* bird = nullptr;
    engine::AudioSource* wind = nullptr;
    game::soarSoundScript* soar = nullptr;

    explicit WindWorld(float fullSpeed) {
        bird = physics.sphereBody("Bird", {0, 50, 0}, 0.1f, 0.15f);
        testsupport::PhysicsTestWorld::body(bird).setUseGravity(false);
        wind = bird->add<engine::AudioSource>();
        wind->setClip(LoopbackAudio::tone(kToneHz, 2.0f, kToneAmplitude));
        wind->setLoop(true);
        soar = bird->add<game::soarSoundScript>();
        soar->s = wind;
        soar->volume = fullSpeed;
    }
    void fly(const engine::Vector3& velocity) {
        testsupport::PhysicsTestWorld::body(bird).setVelocity(velocity);
    }
    // The wind's level over a stretch of frames, after the new volume has reached the output.
    float level() {
        physics.step(5);
        soundtest::render(audio, 0.1f);
        physics.step(1);
        return soundtest::render(audio, 0.1f).amplitudeAt(kToneHz) / kToneAmplitude;
    }
};

TEST(SoarSoundTest, TheWindRisesWithTheBirdsSpeedUpToFullVolume) {
    DB::sound = true;
    struct Case {
        float speed;
        float level;
    };
    // Full volume at 18 units per second: silent at rest, linear up to it, never above 1.
    const Case cases[] = {{0.0f, 0.0f},   {4.5f, 0.25f}, {9.0f, 0.5f},
                          {13.5f, 0.75f}, {18.0f, 1.0f}, {40.0f, 1.0f}};
    WindWorld w(18.0f);
    for (const Case& c : cases) {
        w.fly({0.6f * c.speed, 0.0f, -0.8f * c.speed}); // any direction: the speed counts
        EXPECT_NEAR(w.level(), c.level, 0.03f) << c.speed << " units per second";
        EXPECT_NEAR(w.wind->volume(), c.level, 1e-3f) << c.speed;
    }
}

TEST(SoarSoundTest, AFullVolumeSpeedOfZeroIsSilentAtRestAndFullInFlight) {
    DB::sound = true;
    WindWorld w(0.0f);
    w.fly({0, 0, 0});
    EXPECT_LT(w.level(), 0.01f);
    EXPECT_EQ(w.wind->volume(), 0.0f);
    w.fly({0, 0, 1});
    EXPECT_NEAR(w.level(), 1.0f, 0.03f);
}

TEST(SoarSoundTest, TheWindStartsSilentAndTheFirstFrameOnlyFindsTheBody) {
    DB::sound = true;
    WindWorld w(10.0f);
    w.fly({0, 0, 10});
    w.physics.world.frame(0.0f); // starts: volume 0 and playing
    EXPECT_TRUE(w.wind->isPlaying());
    EXPECT_FLOAT_EQ(w.wind->volume(), 0.0f) << "the first frame finds the body and changes nothing else";
    w.physics.step(1);
    EXPECT_FLOAT_EQ(w.wind->volume(), 1.0f);
}

TEST(SoarSoundTest, WithSoundOffTheWindStaysStoppedOrKeepsItsLastVolume) {
    // Off when the scene starts: stopped for the whole scene, even once sound is switched on.
    DB::sound = false;
    WindWorld off(18.0f);
    off.fly({0, 0, 18});
    EXPECT_LT(off.level(), 0.01f);
    DB::sound = true;
    EXPECT_LT(off.level(), 0.01f);
    EXPECT_FALSE(off.wind->isPlaying());

    // Switched off in flight: the wind keeps the volume it had and plays on.
    WindWorld on(18.0f);
    on.fly({0, 0, 9});
    EXPECT_NEAR(on.level(), 0.5f, 0.03f);
    DB::sound = false;
    on.fly({0, 0, 18});
    EXPECT_NEAR(on.level(), 0.5f, 0.03f);
}

struct MusicWorld {
    LoopbackAudio out;
    engine::AudioSource* source = nullptr;
    game::musicScript* music = nullptr;

    MusicWorld() {
        engine::Object* o = out.world().create("Music");
        source = o->add<engine::AudioSource>();
        source->setLoop(true);
        music = o->add<game::musicScript>();
        music->ac = LoopbackAudio::tone(kToneHz, 3.0f, kToneAmplitude);
        music->asource = source;
    }
    float level() {
        out.frame(0.1f);
        return out.frame(0.1f).amplitudeAt(kToneHz) / kToneAmplitude;
    }
};

TEST(MusicTest, TheMusicPlaysAtTheOptionsVolumeAndRestartsOnEveryChange) {
    DB::music = 0.5f;
    MusicWorld w;
    EXPECT_NEAR(w.level(), 0.5f, 0.02f) << "starts with the scene at the music volume";
    EXPECT_EQ(w.source->clip(), w.music->ac);
    EXPECT_GT(w.source->time(), 0.15f);

    // The options panel's slider: every change restarts the track at once at the new volume.
    for (float volume : {0.25f, 1.0f, 0.8f}) {
        DB::music = volume;
        ASSERT_TRUE(w.music->call("StartMusic"));
        EXPECT_LT(w.source->time(), 0.01f) << volume;
        EXPECT_NEAR(w.level(), volume, 0.02f) << volume;
    }
    // 0 (or less) stops it; a later positive value starts it again.
    for (float off : {0.0f, -0.5f}) {
        DB::music = off;
        w.music->StartMusic();
        EXPECT_FALSE(w.source->isPlaying());
        EXPECT_LT(w.level(), 0.005f);
        DB::music = 0.5f;
        w.music->StartMusic();
        EXPECT_NEAR(w.level(), 0.5f, 0.02f);
    }
}

TEST(MusicTest, MusicOffAtTheStartLeavesTheSceneSilent) {
    DB::music = 0.0f;
    MusicWorld w;
    EXPECT_LT(w.level(), 0.005f);
    EXPECT_FALSE(w.source->isPlaying());
}

// A ragdoll part thrown at the ground at a chosen speed, with the thud clip on it.
struct ThudWorld {
    testsupport::PhysicsTestWorld physics;
    engine::AudioSystem& audio = soundtest::addLoopback(physics.world);
    engine::Object* spine = nullptr;

    explicit ThudWorld(float impactSpeed) {
        physics.staticBox("Roof", {0, -0.5f, 0}, {10, 1, 10});
        spine =
            physics.sphereBody("Spine", {0, 0.1f + 0.5f * impactSpeed * physics.fixedStep(), 0}, 0.1f, 0.09f);
        engine::RigidBody& rb = testsupport::PhysicsTestWorld::body(spine);
        rb.setUseGravity(false);
        rb.setVelocity({0, -impactSpeed, 0});
        auto* source = spine->add<engine::AudioSource>();
        auto* thud = spine->add<game::ragdollSound>();
        thud->hit = LoopbackAudio::tone(kToneHz, 0.5f, kToneAmplitude);
        thud->asource = source;
    }
    // The impact's level: the first 0.2 s after the bodies meet.
    float impact() {
        physics.step(3);
        return soundtest::render(audio, 0.2f).amplitudeAt(kToneHz, 0, 0.06f, 0.2f) / kToneAmplitude;
    }
};

TEST(RagdollSoundTest, AnImpactThudsByItsSpeedAndIsLogged) {
    struct Case {
        float speed;
        float scale;
    };
    // Full scale at 20 units per second and above; at rest it plays silently.
    const Case cases[] = {{5.0f, 0.25f}, {10.0f, 0.5f}, {20.0f, 1.0f}, {30.0f, 1.0f}};
    for (const Case& c : cases) {
        DB::sound = true;
        ThudWorld w(c.speed);
        testsupport::LogRecorder log;
        EXPECT_NEAR(w.impact(), c.scale, 0.03f) << c.speed << " units per second";
        EXPECT_EQ(log.count("Crash"), 1u) << c.speed;
    }
}

TEST(RagdollSoundTest, WithSoundOffAnImpactIsOnlyLogged) {
    DB::sound = false;
    ThudWorld w(15.0f);
    testsupport::LogRecorder log;
    EXPECT_LT(w.impact(), 0.005f);
    EXPECT_EQ(log.count("Crash"), 1u);
}

} // namespace

namespace {

TEST(RagdollSoundTest, TheGamesBirdThudsAsItsRagdollHitsTheGround) {
    DB::sound = true;
    testsupport::BirdTestWorld w;
    engine::AudioSystem& audio = soundtest::addLoopback(w.world);
    w.staticBox("Ground", {0, -3.5f, 0}, {300, 1, 300});
    w.staticBox("Box", {0, -1.5f, 0}, {3, 3, 3});
    engine::Object* bird = w.addPrefabBird({0, 0.2f, 0});
    ASSERT_NE(bird, nullptr);
    // The ragdoll template's thuds become a tone no other sound of the bird makes.
    constexpr float kThudHz = 3000.0f;
    engine::Object* ragdoll = w.world.findObject("BirdRagdoll");
    ASSERT_NE(ragdoll, nullptr);
    std::vector<game::ragdollSound*> thuds;
    ragdoll->getAllInChildren(thuds, true);
    ASSERT_EQ(thuds.size(), 2u) << "spine and head";
    for (game::ragdollSound* t : thuds)
        t->hit = LoopbackAudio::tone(kThudHz, 0.1f, kToneAmplitude);
    // The bird's wind and wing sounds are not listened to here.
    bird->get<engine::AudioSource>()->setEnabled(false);
    w.animator->object()->get<engine::AudioSource>()->setEnabled(false);
    ASSERT_TRUE(w.settle());

    // Every step heard as it runs; the loudest thud of the flight is kept.
    float loudest = 0.0f;
    auto run = [&](const std::function<bool()>& done, float seconds) {
        for (float t = 0.0f; t < seconds; t += w.fixedStep()) {
            if (done()) return true;
            w.step();
            loudest = std::max(loudest, soundtest::render(audio, w.fixedStep()).amplitudeAt(kThudHz));
        }
        return done();
    };
    w.press(*w.flap);
    ASSERT_TRUE(run([&] { return w.state() == "Flying"; }, 3.0f));
    ASSERT_TRUE(run(
        [&] {
            w.steerTowards({0, 15, -40});
            return bird->position().y > 12.0f;
        },
        15.0f));
    EXPECT_LT(loudest, 0.01f) << "no thud in flight";
    testsupport::LogRecorder log;
    w.setInputs(0, 0, 0, 1);
    ASSERT_TRUE(run([&] { return w.state() == "Crashing"; }, 10.0f));
    ASSERT_TRUE(run([&] { return w.countActive("BirdRagdoll") == 0; }, 10.0f));
    EXPECT_GT(loudest, 0.1f) << "the ragdoll thudded on the ground";
    EXPECT_EQ(log.count("Crash"), 1u) << "one line for the crash, however often its parts hit";
}

} // namespace
