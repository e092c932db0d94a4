// Without any sound device the game runs silent: one log line, and every call does nothing.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioSilentTest, NoDeviceMeansOneLogLineAndSourcesThatDoNothing) {
    // The recorder is set up before the world, so it is already listening when the audio system
    // looks for a device. The same count of one at the end shows that none of the calls in between
    // logs again, however many sources or frames there are in this test.
    testsupport::LogRecorder log;
    engine::World world;
    auto* source = world.create("Bird")->add<engine::AudioSource>();
    auto& audio = world.system<engine::AudioSystem>();
    EXPECT_FALSE(audio.hasDevice());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no sound device"), std::string::npos) << log.lines[0];

    auto clip = testsupport::LoopbackAudio::tone(440.0f, 1.0f);
    source->setClip(clip);
    source->setLoop(true);
    source->setVolume(0.5f);
    source->setPitch(2.0f);
    source->setSpatialBlend(1.0f);
    source->play();
    source->playOneShot(clip, 0.5f);
    // Both play calls had a real one-second clip to work with, so the zeros here come from the
    // missing device and not from an empty source.
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    source->pause();
    source->resume();
    source->stop();
    audio.setPaused(true);
    audio.setPaused(false);
    audio.setVolume(0.3f);
    audio.setListenerPose({1, 2, 3}, engine::Quaternion::euler(0, 90, 0));
    for (int i = 0; i < 3; ++i)
        world.frame(0.02f);
    // The loop accepts samples that are all zero and also a result with no samples, since it then
    // has nothing to compare.
    for (float s : audio.renderSamples(32))
        EXPECT_EQ(s, 0.0f);
    EXPECT_EQ(audio.voicesInUse(), 0);
    EXPECT_EQ(source->clip(), clip) << "the fields keep their values";
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(AudioSilentTest, ARecipeThatNothingCanHearIsNeverSynthesised) {
    // A scene loaded where no sound can play (most tests, a machine without sound) spends no time
    // making its clips, the long music above all.
    engine::registerAudioTypes();
    testsupport::ScratchAssets assets;
    assets.write("Data/Sounds/Tune.json",
                 R"({"type": "AudioClip", "fields": {"length": 30, "layers": [{"duration": 30}]}})");
    auto clip = engine::AssetDatabase::instance().load<engine::AudioClip>("Data/Sounds/Tune.json");
    ASSERT_NE(clip, nullptr);
    testsupport::LogRecorder log;
    engine::World world;
    auto* source = world.create("Music")->add<engine::AudioSource>();
    source->setClip(clip);
    // Neither way of starting a sound, nor the frame after it, may ask the clip for samples.
    source->play();
    source->playOneShot(clip);
    world.frame(0.02f);
    // This check has to come before the length() below, because length() itself makes the samples.
    // In the other order synthesised() would already be true and the test would fail.
    EXPECT_FALSE(clip->synthesised());
    EXPECT_NEAR(clip->length(), 30.0f, 1e-3f) << "asked for, the samples are made";
    EXPECT_TRUE(clip->synthesised());
}

TEST(AudioSilentTest, TheLoopbackDeviceNeedsNoDriver) {
    testsupport::LoopbackAudio audio;
    ASSERT_TRUE(audio.audio().hasDevice());
    audio.addSource(testsupport::LoopbackAudio::tone(440.0f, 1.0f)).play();
    EXPECT_NEAR(audio.render(0.2f).frequency(), 440.0f, 0.5f);
}

} // namespace
