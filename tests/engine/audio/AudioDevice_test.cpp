// The default device (the null driver in tests plays silently in real time) and the loopback device.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/LoopbackAudio.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioDeviceTest, TheDefaultDeviceOpensOnTheNullDriverAndPlaysInRealTime) {
    testsupport::LogRecorder log;
    engine::World world;
    auto* source = world.create("Music")->add<engine::AudioSource>();
    auto& audio = world.system<engine::AudioSystem>();
    EXPECT_TRUE(audio.hasDevice());
    EXPECT_FALSE(audio.isLoopback());
    EXPECT_GT(audio.sampleRate(), 0);
    EXPECT_TRUE(log.lines.empty());

    // Five seconds of sound far outlast the single 0.02 second frame, so the source must still be
    // playing when it is checked.
    source->setClip(testsupport::LoopbackAudio::tone(440.0f, 5.0f));
    source->play();
    world.frame(0.02f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(audio.voicesInUse(), 1);
    // Only the loopback device renders on request.
    for (float s : audio.renderSamples(64))
        EXPECT_EQ(s, 0.0f);
}

TEST(AudioDeviceTest, TheLoopbackDeviceRendersAtItsSampleRateAndOnlyWhenAsked) {
    for (int rate : {22050, 44100, 48000}) {
        engine::AudioSystem::Settings settings;
        settings.output = engine::AudioSystem::Output::Loopback;
        settings.loopbackSampleRate = rate;
        engine::World world;
        auto owned = std::make_unique<engine::AudioSystem>(settings);
        // Taken before the move, which empties the pointer. The system itself stays where it is on
        // the heap, so the reference remains valid while the world owns it.
        engine::AudioSystem& audio = *owned;
        // The loopback system joins the world before any source is created, so that the tone plays
        // through it.
        world.addSystem(std::move(owned));
        ASSERT_TRUE(audio.isLoopback());
        EXPECT_EQ(audio.sampleRate(), rate);

        auto* source = world.create("Tone")->add<engine::AudioSource>();
        source->setClip(testsupport::LoopbackAudio::tone(1000.0f, 0.5f));
        source->play();
        // Asks for a quarter of a second in frames, and the result holds one sample per channel
        // for each. At 22050 Hz the division drops a half and gives 5512 frames, still 0.25
        // seconds within the tolerance.
        const std::vector<float> out = audio.renderSamples(rate / 4);
        ASSERT_EQ(out.size(), static_cast<size_t>(rate / 4) * engine::AudioSystem::kRenderChannels);
        testsupport::RenderedSound sound(out, engine::AudioSystem::kRenderChannels, rate);
        EXPECT_NEAR(sound.frequency(), 1000.0f, 1.0f) << rate << " Hz";
        // No world frame has run, so rendering alone has moved the source forward.
        EXPECT_NEAR(source->time(), 0.25f, 0.01f);
    }
}

TEST(AudioDeviceTest, TwoWorldsWithLoopbackDevicesKeepTheirSoundsApart) {
    testsupport::LoopbackAudio first;
    testsupport::LoopbackAudio second;
    // Both tones play before either is rendered, so a shared output would mix them and upset the
    // measured frequencies.
    first.addSource(testsupport::LoopbackAudio::tone(300.0f, 1.0f)).play();
    second.addSource(testsupport::LoopbackAudio::tone(700.0f, 1.0f)).play();
    EXPECT_NEAR(first.render(0.2f).frequency(), 300.0f, 0.5f);
    EXPECT_NEAR(second.render(0.2f).frequency(), 700.0f, 0.5f);
}

} // namespace
