// The bird's sound player on the loopback device: each of the thirteen operations plays its own
// clip (told apart by its frequency in the output), wing sounds replace each other, event sounds
// overlay them, and nothing at all happens while sound effects are off.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/audio_anim/soundScript.h"
#include "game/data/DB.h"
#include "tests/game/audio_anim/SoundTest.h"

#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;
using game::soundScript;
using soundtest::tonesIn;
using testsupport::RenderedSound;

constexpr float kAmplitude = 0.4f;
constexpr float kClipSeconds = 0.6f;

struct Player {
    engine::World world;
    engine::AudioSystem& audio = soundtest::addLoopback(world);
    engine::AudioSource* source = nullptr;
    soundScript* sound = nullptr;

    explicit Player(size_t clips = soundScript::kClipCount) {
        DB::sound = true;
        engine::Object* model = world.create("Model");
        source = model->add<engine::AudioSource>();
        source->setLoop(true); // as the bird's source is set in its prefab
        sound = model->add<soundScript>();
        sound->acs = soundtest::toneClips(clips, kClipSeconds, kAmplitude);
        sound->asource = source;
        world.frame(0.02f);
    }
    RenderedSound listen(float seconds = 0.15f) {
        world.frame(seconds);
        return soundtest::render(audio, seconds);
    }
};

struct Operation {
    const char* name;
    size_t clip;
    bool wingSound; // made the source's own clip rather than played as a one-shot
};

const Operation kPlays[] = {
    {"PlayFlap", soundScript::kFlap, true},
    {"PlayTakeOff", soundScript::kTakeOff, false},
    {"PlaySlow", soundScript::kSlow, true},
    {"PlayCollect", soundScript::kCollect, false},
    {"PlayPop", soundScript::kPop, false},
    {"PlayPickup", soundScript::kPickup, false},
    {"PlayWin", soundScript::kWin, false},
    {"PlayWarp", soundScript::kWarp, false},
    {"PlayDelivered", soundScript::kDelivered, false},
    {"PlayCheer", soundScript::kCheer, false},
    {"PlayDing", soundScript::kDing, false},
};

TEST(SoundScriptTest, EachOperationPlaysItsOwnClip) {
    for (const Operation& op : kPlays) {
        Player p;
        ASSERT_TRUE(p.sound->call(op.name)) << op.name << " is callable by name from scene data";
        const RenderedSound s = p.listen();
        EXPECT_EQ(tonesIn(s, soundScript::kClipCount), std::vector<size_t>{op.clip}) << op.name;
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(s.amplitudeAt(soundtest::toneHz(op.clip), c), kAmplitude, 0.03f)
                << op.name << " plays unpanned at full level, channel " << c;
        if (op.wingSound) {
            EXPECT_EQ(p.source->clip(), p.sound->acs[op.clip]) << op.name;
            // The source loops, so the wing sound goes on for as long as its state lasts.
            p.listen(1.0f);
            EXPECT_GT(p.listen().amplitudeAt(soundtest::toneHz(op.clip)), 0.3f) << op.name;
        } else {
            EXPECT_EQ(p.source->clip(), nullptr) << op.name << " leaves the source's clip alone";
            p.listen(1.0f);
            EXPECT_LT(p.listen().rms(), 1e-4f) << op.name << " plays once";
        }
    }
}

TEST(SoundScriptTest, StopFlapAndStopSlowEndTheWingSoundAndLeaveEventSoundsRinging) {
    struct Case {
        const char* play;
        const char* stop;
        size_t clip;
    };
    for (const Case& c : {Case{"PlayFlap", "StopFlap", soundScript::kFlap},
                          Case{"PlaySlow", "StopSlow", soundScript::kSlow}}) {
        Player p;
        p.sound->call(c.play);
        p.listen();
        // The delivery chime starts as the bird lands, in the frame its wings stop.
        p.sound->PlayDelivered();
        p.sound->call(c.stop);
        const RenderedSound s = p.listen();
        EXPECT_EQ(tonesIn(s, soundScript::kClipCount), std::vector<size_t>{soundScript::kDelivered})
            << c.stop;
        EXPECT_FALSE(p.source->isPlaying()) << c.stop;
    }
}

TEST(SoundScriptTest, NothingPlaysOrStopsWhileSoundIsOff) {
    for (const Operation& op : kPlays) {
        Player p;
        DB::sound = false;
        p.sound->call(op.name);
        EXPECT_LT(p.listen().rms(), 1e-5f) << op.name;
        EXPECT_EQ(p.source->clip(), nullptr) << op.name;
    }
    // Switching sound off stops nothing that is already playing.
    for (const char* stop : {"StopFlap", "StopSlow"}) {
        Player p;
        p.sound->PlayFlap();
        p.sound->PlayWin();
        DB::sound = false;
        p.sound->call(stop);
        const std::vector<size_t> expected{soundScript::kFlap, soundScript::kWin};
        EXPECT_EQ(tonesIn(p.listen(), soundScript::kClipCount), expected) << stop;
    }
}

TEST(SoundScriptTest, OneSourceHoldsOneWingSoundAndEventSoundsOverlayIt) {
    Player p;
    p.sound->PlaySlow();
    p.sound->PlayCollect();
    EXPECT_EQ(tonesIn(p.listen(), soundScript::kClipCount),
              (std::vector<size_t>{soundScript::kSlow, soundScript::kCollect}));
    p.sound->PlayFlap();
    EXPECT_EQ(tonesIn(p.listen(), soundScript::kClipCount),
              (std::vector<size_t>{soundScript::kFlap, soundScript::kCollect}))
        << "the flap sound replaces the slow-flight sound; the letter's blip rings on";
    // Starting the wing sound again starts it from its beginning.
    p.listen(0.3f);
    EXPECT_GT(p.source->time(), 0.25f);
    p.sound->PlayFlap();
    EXPECT_LT(p.source->time(), 0.01f);
}

TEST(SoundScriptTest, AShortClipListOrAMissingSourcePlaysNothing) {
    // Each operation uses only its own index: a list too short for it leaves that one silent.
    Player shortList(3);
    shortList.sound->PlayDing();
    shortList.sound->PlayCheer();
    EXPECT_LT(shortList.listen().rms(), 1e-5f);
    shortList.sound->PlayTakeOff();
    EXPECT_EQ(tonesIn(shortList.listen(), 3), std::vector<size_t>{soundScript::kTakeOff});

    Player noSource;
    noSource.sound->asource = nullptr;
    for (const Operation& op : kPlays)
        noSource.sound->call(op.name);
    noSource.sound->StopFlap();
    EXPECT_LT(noSource.listen().rms(), 1e-5f);
}

} // namespace
