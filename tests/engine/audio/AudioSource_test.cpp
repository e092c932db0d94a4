// Sources on the loopback device: what they play is rendered and measured sample by sample.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "tests/support/LoopbackAudio.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using engine::AudioSource;
using testsupport::LoopbackAudio;
using testsupport::RenderedSound;

namespace {

constexpr float kSineRms = 0.70710678f; // RMS of a sine of amplitude 1
// A ten-thousandth of full scale, which is -80 dB. Exact zero is not demanded of the mixer.
constexpr float kSilence = 1e-4f;
// Gain and direction changes reach the output over one mixing block; measure after it.
constexpr float kGlide = 0.05f;

class AudioSourceTest : public ::testing::Test {
protected:
    LoopbackAudio audio;
    // One second of 440 Hz at amplitude 0.5, so at full volume its RMS is 0.5 * 0.7071 = 0.354.
    // Tests that play it longer than a second have to loop it.
    std::shared_ptr<engine::AudioClip> a440 = LoopbackAudio::tone(440.0f, 1.0f, 0.5f);
};

TEST_F(AudioSourceTest, PlaysItsClipUnpannedAtTheClipsLevelAndPitch) {
    AudioSource& s = audio.addSource(a440);
    EXPECT_LT(audio.render(0.1f).peak(), kSilence) << "nothing plays before play()";
    s.play();
    EXPECT_TRUE(s.isPlaying());
    RenderedSound out = audio.render(0.5f);
    EXPECT_NEAR(out.rms(0), 0.5f * kSineRms, 0.002f);
    EXPECT_NEAR(out.rms(1), 0.5f * kSineRms, 0.002f);
    EXPECT_NEAR(out.frequency(0), 440.0f, 0.2f);
    // The position follows the sound that was rendered, not the clock: half a second rendered
    // gives 0.5.
    EXPECT_NEAR(s.time(), 0.5f, 0.01f);
}

TEST_F(AudioSourceTest, StopSilencesTheClipAtOnce) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    audio.render(0.1f);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(audio.render(0.2f).peak(), kSilence);
    // Stopping also rewinds, unlike pausing, which keeps the position.
    EXPECT_FLOAT_EQ(s.time(), 0.0f);
}

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAtItsEnd) {
    AudioSource& s = audio.addSource(LoopbackAudio::tone(440.0f, 0.25f));
    s.play();
    RenderedSound out = audio.render(0.5f);
    // The two windows leave 10 ms on either side of the clip's end at 0.25 s, so the exact frame
    // of the cut does not matter.
    EXPECT_NEAR(out.rms(0, 0.0f, 0.24f), 0.5f * kSineRms, 0.003f);
    EXPECT_LT(out.peak(0, 0.26f), kSilence);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, ALoopingClipPlaysOnPastItsEnd) {
    // 0.25 s holds exactly 110 cycles, so the loop has no seam to measure.
    AudioSource& s = audio.addSource(LoopbackAudio::tone(440.0f, 0.25f));
    s.setLoop(true);
    s.play();
    RenderedSound out = audio.render(1.1f);
    // The windows start at 0.3, 0.55 and 0.8 s and fall into the second, third and fourth rounds
    // of the clip, without crossing a seam.
    for (float at : {0.3f, 0.55f, 0.8f})
        EXPECT_NEAR(out.rms(0, at, at + 0.2f), 0.5f * kSineRms, 0.003f) << "at " << at << " s";
    EXPECT_NEAR(out.frequency(0), 440.0f, 0.2f);
    EXPECT_TRUE(s.isPlaying());
    // 1.1 s is 0.1 s into the fifth round. The remaining 0.15 s run out within the 0.3 s rendered
    // next.
    s.setLoop(false);
    audio.render(0.3f);
    EXPECT_FALSE(s.isPlaying()) << "with looping off the clip ends at its next end";
}

TEST_F(AudioSourceTest, PitchScalesTheFrequency) {
    struct Case {
        float pitch;
        float hertz;
    };
    for (Case c : {Case{0.5f, 220.0f}, Case{1.0f, 440.0f}, Case{1.5f, 660.0f}, Case{2.0f, 880.0f}}) {
        // A device of its own for each case keeps the sound of the case before out of the
        // measurement.
        LoopbackAudio fresh;
        AudioSource& s = fresh.addSource(a440);
        s.setPitch(c.pitch);
        s.play();
        // At pitch 2 these 0.4 s use up 0.8 s of the clip, so even the fastest case does not reach
        // its end.
        RenderedSound out = fresh.render(0.4f);
        EXPECT_NEAR(out.frequency(0), c.hertz, c.hertz * 0.001f) << "pitch " << c.pitch;
        EXPECT_NEAR(out.rms(0), 0.5f * kSineRms, 0.003f) << "pitch " << c.pitch << " keeps the level";
    }
}

TEST_F(AudioSourceTest, PitchChangesWhilePlayingAndAlsoTimesTheClip) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    EXPECT_NEAR(audio.render(0.2f).frequency(0), 440.0f, 0.5f);
    s.setPitch(2.0f);
    RenderedSound out = audio.render(0.5f);
    EXPECT_NEAR(out.frequency(0, 0.01f, 0.39f), 880.0f, 1.0f);
    // 0.2 s at pitch 1 and 0.4 s at pitch 2 use up the one-second clip.
    EXPECT_GT(out.rms(0, 0.3f, 0.39f), 0.3f);
    EXPECT_LT(out.peak(0, 0.41f), kSilence);
}

TEST_F(AudioSourceTest, VolumeScalesTheLevelLinearly) {
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        LoopbackAudio fresh;
        AudioSource& s = fresh.addSource(a440);
        s.setVolume(volume);
        s.play();
        // The tolerance is absolute because the last case expects a level of zero.
        EXPECT_NEAR(fresh.render(0.3f).rms(0), volume * 0.5f * kSineRms, 0.002f) << "volume " << volume;
    }
}

TEST_F(AudioSourceTest, ALevelOrPitchThatIsNotANumberIsSilenceOrThePlainPitch) {
    // A wind whose full-volume speed was set to 0 computes 0 / 0 at rest.
    AudioSource& s = audio.addSource(a440);
    // NaN is replaced when it is set, not when it is mixed, so the getters already show 0 and 1.
    s.setVolume(NAN);
    s.setPitch(NAN);
    EXPECT_EQ(s.volume(), 0.0f);
    EXPECT_EQ(s.pitch(), 1.0f);
    s.play();
    s.playOneShot(a440, NAN);
    EXPECT_LT(audio.render(0.2f).peak(), kSilence);
    // Raising the volume afterwards shows that the source still works: the clip is heard at 440
    // Hz, the pitch that took the place of NaN.
    s.setVolume(1.0f);
    EXPECT_NEAR(audio.render(0.3f).frequency(0, kGlide), 440.0f, 1.0f);
}

TEST_F(AudioSourceTest, VolumeChangesWhilePlaying) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    // Later levels are divided by this measured one, so the check is about the change and not
    // about the absolute level.
    const float full = audio.render(0.2f).rms(0);
    s.setVolume(0.5f);
    // The mixer glides to a new gain over one mixing block (2048 frames, 43 ms).
    EXPECT_NEAR(audio.render(0.25f).rms(0, kGlide) / full, 0.5f, 0.01f);
}

TEST_F(AudioSourceTest, AOneShotOverlapsTheSourcesClipAndLeavesItAlone) {
    auto e660 = LoopbackAudio::tone(660.0f, 0.3f, 0.25f);
    AudioSource& s = audio.addSource(a440);
    s.setLoop(true);
    s.play();
    audio.render(0.1f);
    s.playOneShot(e660);
    EXPECT_EQ(s.clip(), a440);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.oneShotsPlaying(), 1);

    // Both sounds are on the same channel, so they are told apart by frequency; an RMS would only
    // give their sum. The one-shot lasts 0.3 s and is heard throughout these 0.25 s.
    RenderedSound both = audio.render(0.25f);
    EXPECT_NEAR(both.amplitudeAt(440.0f), 0.5f, 0.01f);
    EXPECT_NEAR(both.amplitudeAt(660.0f), 0.25f, 0.01f);

    // The last 0.05 s of the one-shot fall into this piece, which is why the measuring starts at
    // 0.1 s.
    RenderedSound after = audio.render(0.3f);
    EXPECT_NEAR(after.amplitudeAt(440.0f, 0, 0.1f), 0.5f, 0.01f) << "the source's clip plays on";
    EXPECT_LT(after.amplitudeAt(660.0f, 0, 0.1f), 0.001f) << "the one-shot is over";
    EXPECT_EQ(s.oneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, OneShotsPlayAtTheirScaleOfTheVolumeAndAtTheSourcesPitch) {
    // The source has no clip of its own; one-shots bring theirs along.
    AudioSource& s = audio.addSource();
    s.setVolume(0.5f);
    s.setPitch(2.0f);
    s.playOneShot(a440, 0.5f);
    s.playOneShot(LoopbackAudio::tone(300.0f, 1.0f, 0.5f), 1.0f);
    RenderedSound out = audio.render(0.3f);
    // Source volume 0.5, scale 0.5 and tone amplitude 0.5 multiply to 0.125, and pitch 2 moves 440
    // Hz to 880. The second one-shot has scale 1, so it comes to 0.25 at 600 Hz.
    EXPECT_NEAR(out.amplitudeAt(880.0f), 0.5f * 0.5f * 0.5f, 0.005f);
    EXPECT_NEAR(out.amplitudeAt(600.0f), 0.5f * 0.5f, 0.005f);
    EXPECT_FALSE(s.isPlaying()) << "one-shots are not the source's own clip";
    EXPECT_EQ(s.oneShotsPlaying(), 2);

    // 0.3 s at pitch 2 used 0.6 s of each tone. The 0.4 s left are enough for the 0.3 s rendered
    // at pitch 1.
    s.setPitch(1.0f);
    s.setVolume(1.0f);
    RenderedSound changed = audio.render(0.3f);
    EXPECT_NEAR(changed.amplitudeAt(440.0f, 0, kGlide), 0.25f, 0.005f)
        << "pitch and volume reach playing one-shots";
}

TEST_F(AudioSourceTest, PlayRestartsAndReplacesTheClipButNotTheOneShots) {
    auto low = LoopbackAudio::tone(220.0f, 1.0f, 0.5f);
    AudioSource& s = audio.addSource(a440);
    s.play();
    // A tone of 1000 Hz stands well apart from the two clips at 440 and 220 Hz, so its level can
    // be followed through the change of clip. It lasts 1 s, longer than the 0.6 s up to its
    // measurement.
    s.playOneShot(LoopbackAudio::tone(1000.0f, 1.0f, 0.25f));
    audio.render(0.3f);
    s.setClip(low);
    EXPECT_FALSE(s.isPlaying()) << "another clip stops the one playing";
    s.play();
    EXPECT_LT(s.time(), 0.01f);
    RenderedSound out = audio.render(0.3f);
    EXPECT_NEAR(out.amplitudeAt(220.0f), 0.5f, 0.01f);
    EXPECT_LT(out.amplitudeAt(440.0f), 0.002f);
    EXPECT_NEAR(out.amplitudeAt(1000.0f), 0.25f, 0.01f);

    // Moves the clip on to 0.5 s, so that the position near zero after play() can only come from a
    // restart.
    audio.render(0.2f);
    s.play();
    EXPECT_LT(s.time(), 0.01f) << "play() on a playing source starts it over";
}

TEST_F(AudioSourceTest, StopAlsoEndsTheOneShots) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    s.playOneShot(LoopbackAudio::tone(660.0f, 1.0f));
    audio.render(0.1f);
    s.stop();
    EXPECT_EQ(s.oneShotsPlaying(), 0);
    EXPECT_LT(audio.render(0.2f).peak(), kSilence);
}

TEST_F(AudioSourceTest, MoreOneShotsThanThePoolReplaceTheOldest) {
    AudioSource& s = audio.addSource();
    // Nothing is rendered in between, so no one-shot can end by itself and make room. The count
    // must stay at the maximum because new ones take over voices in use.
    for (int i = 0; i < AudioSource::kMaxOneShots + 3; ++i)
        s.playOneShot(a440, 0.1f);
    EXPECT_EQ(s.oneShotsPlaying(), AudioSource::kMaxOneShots);
    // Asks the system as well as the source, so a replaced one-shot that still held its voice
    // would be noticed.
    EXPECT_EQ(audio.audio().voicesInUse(), AudioSource::kMaxOneShots);
}

TEST_F(AudioSourceTest, FinishedVoicesGoBackToThePool) {
    AudioSource& s = audio.addSource(LoopbackAudio::tone(440.0f, 0.1f));
    s.play();
    s.playOneShot(LoopbackAudio::tone(440.0f, 0.1f));
    EXPECT_EQ(audio.audio().voicesInUse(), 2);
    // 0.2 s outlast both sounds of 0.1 s. The voices are counted after the world frame that
    // follows, once the finished ones have been collected.
    audio.render(0.2f);
    audio.world().frame(0.02f);
    EXPECT_EQ(audio.audio().voicesInUse(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsTheClipAndTheOneShotsAndResumeContinues) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    s.playOneShot(LoopbackAudio::tone(660.0f, 1.0f, 0.25f));
    audio.render(0.2f);
    s.pause();
    EXPECT_TRUE(s.isPaused());
    EXPECT_FALSE(s.isPlaying());
    // The device goes on rendering during the pause, but the position stays at 0.2 s.
    EXPECT_LT(audio.render(0.3f).peak(), kSilence);
    EXPECT_NEAR(s.time(), 0.2f, 0.01f);
    s.resume();
    EXPECT_TRUE(s.isPlaying());
    RenderedSound out = audio.render(0.3f);
    EXPECT_NEAR(out.amplitudeAt(440.0f), 0.5f, 0.01f);
    EXPECT_NEAR(out.amplitudeAt(660.0f), 0.25f, 0.01f);
    // 0.2 s before the pause and 0.3 s after it; the 0.3 s of silence do not count.
    EXPECT_NEAR(s.time(), 0.5f, 0.01f);
}

TEST_F(AudioSourceTest, PlayOnStartPlaysWhenTheComponentStartsAndWhenEnabledAgain) {
    AudioSource& s = audio.addSource(a440);
    s.setLoop(true);
    s.setPlayOnStart(true);
    EXPECT_FALSE(s.isPlaying());
    // The component starts within this frame, which is why the flag alone has not made it play on
    // the line before.
    EXPECT_GT(audio.frame(0.1f).rms(0), 0.3f);
    // Hiding takes effect at once, without waiting for a frame, and so does showing the object
    // again below.
    s.object()->setActive(false);
    EXPECT_FALSE(s.isPlaying()) << "a hidden source is silent";
    EXPECT_LT(audio.frame(0.1f).peak(), kSilence);
    s.object()->setActive(true);
    EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, ASourceThatIsNotActiveDoesNotPlay) {
    AudioSource& s = audio.addSource(a440);
    // A play() on a disabled source is dropped; isPlaying() stays false.
    s.setEnabled(false);
    s.play();
    s.playOneShot(a440);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_LT(audio.render(0.1f).peak(), kSilence);
}

TEST_F(AudioSourceTest, DestroyingTheObjectSilencesItsSounds) {
    AudioSource& s = audio.addSource(a440);
    s.play();
    s.playOneShot(a440);
    s.object()->destroy();
    // The destruction is carried through in a frame. After that s may refer to a component that is
    // gone, so the checks ask the audio system and the output instead.
    audio.world().frame(0.02f);
    EXPECT_EQ(audio.audio().voicesInUse(), 0);
    EXPECT_LT(audio.render(0.1f).peak(), kSilence);
}

TEST_F(AudioSourceTest, FieldsAndMethodsAreDescribedByName) {
    AudioSource& s = audio.addSource(a440);
    s.setLoop(true);
    // These are the described names with a capital letter, not those of the C++ methods. call()
    // returns true for a name it knows.
    EXPECT_TRUE(s.call("Play"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.call("Pause"));
    EXPECT_TRUE(s.isPaused());
    EXPECT_TRUE(s.call("Resume"));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.call("Stop"));
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, SystemPauseHoldsEverythingThatSoundsAndResumesExactlyThat) {
    AudioSource& playing = audio.addSource(a440);
    // A different frequency, so that the output shows which of the two sources is sounding after
    // the system resumes.
    AudioSource& heldByUser = audio.addSource(LoopbackAudio::tone(660.0f, 1.0f));
    playing.play();
    heldByUser.play();
    heldByUser.pause();
    // The system's pause is kept apart from a source's own. Were it done by pausing the sources,
    // resuming could not tell which of them the game had paused itself.
    audio.audio().setPaused(true);
    EXPECT_LT(audio.render(0.2f).peak(), kSilence);
    EXPECT_TRUE(playing.isPlaying()) << "the game still counts it as playing";
    audio.audio().setPaused(false);
    RenderedSound out = audio.render(0.2f);
    EXPECT_NEAR(out.amplitudeAt(440.0f), 0.5f, 0.01f);
    EXPECT_LT(out.amplitudeAt(660.0f), 0.002f) << "a source the game paused stays paused";
}

TEST_F(AudioSourceTest, MasterVolumeScalesEverything) {
    AudioSource& s = audio.addSource(a440);
    audio.audio().setVolume(0.5f);
    s.play();
    // Master volume 0.5 times the tone's amplitude of 0.5 gives 0.25.
    EXPECT_NEAR(audio.render(0.3f).rms(0), 0.25f * kSineRms, 0.002f);
}

// Spatial sources, heard from the listener.
class SpatialAudioTest : public AudioSourceTest {
protected:
    // Place, blend and distances are set before play(), so the sound begins with them and a test
    // need not skip the glide. Looping keeps the clip's length out of the tests, and at the
    // minimum distance of 1 the level is not reduced.
    AudioSource& placed(const engine::Vector3& at, float blend = 1.0f) {
        AudioSource& s = audio.addSource(a440);
        s.object()->setPosition(at);
        s.setSpatialBlend(blend);
        s.setDistances(1.0f, 100.0f);
        s.setLoop(true);
        s.play();
        return s;
    }
};

TEST_F(SpatialAudioTest, ASourceToTheRightIsHeardOnTheRight) {
    placed({1, 0, 0});
    RenderedSound out = audio.render(0.3f);
    // Channel 0 is the left ear and channel 1 the right.
    EXPECT_GT(out.rms(1), 0.3f);
    EXPECT_LT(out.rms(0), 0.01f);
}

TEST_F(SpatialAudioTest, TheListenersPoseDecidesTheSide) {
    placed({0, 0, 5});
    // The source lies 1 unit ahead of the listener along +z. Turning by 90 degrees to face +x puts
    // it on the left.
    audio.audio().setListenerPose({0, 0, 4},
                                  engine::Quaternion::euler(0, 90, 0)); // facing +x: the source is left
    // The source was already playing, so the new direction arrives after a frame and glides in;
    // the measurements therefore start at kGlide.
    audio.world().frame(0.02f);
    RenderedSound out = audio.render(0.3f);
    EXPECT_GT(out.rms(0, kGlide), 0.3f);
    EXPECT_LT(out.rms(1, kGlide), 0.01f);
}

TEST_F(SpatialAudioTest, LevelFallsAsMinDistanceOverDistance) {
    // Straight ahead, so every distance is heard through the same panning.
    auto levelAt = [this](float distance, float blend) {
        LoopbackAudio fresh;
        AudioSource& s = fresh.addSource(a440);
        s.object()->setPosition({0, 0, distance});
        s.setSpatialBlend(blend);
        s.setDistances(1.0f, 100.0f);
        s.play();
        return fresh.render(0.2f).rms(0);
    };
    // The level at the minimum distance. Dividing by it cancels the share that panning gives the
    // left ear, leaving the falloff.
    const float atOne = levelAt(1.0f, 1.0f);
    struct Case {
        float distance;
        float blend;
        float level;
    };
    // The level is 1 / distance, with the distance held between 1 and 100: 0.5 counts as 1, and
    // 400 counts as 100, giving 0.01. Blend 0.5 at distance 4 is halfway between the plain level
    // and the falloff: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    for (Case c : {Case{0.5f, 1.0f, 1.0f}, Case{2.0f, 1.0f, 0.5f}, Case{4.0f, 1.0f, 0.25f},
                   Case{400.0f, 1.0f, 0.01f}, Case{4.0f, 0.5f, 0.625f}})
        EXPECT_NEAR(levelAt(c.distance, c.blend) / atOne, c.level, 0.005f)
            << c.distance << " away, blend " << c.blend;
}

TEST_F(SpatialAudioTest, SpatialSourcesFollowTheirObjectEveryFrame) {
    AudioSource& s = placed({-1, 0, 0});
    EXPECT_GT(audio.render(0.1f).rms(0), 0.3f);
    s.object()->setPosition({1, 0, 0});
    // Moving the object does not reach the mixer by itself; the frame carries the new position
    // over. The sound then glides from left to right, hence kGlide below.
    audio.world().frame(0.02f);
    RenderedSound out = audio.render(0.25f);
    EXPECT_LT(out.rms(0, kGlide), 0.01f);
    EXPECT_GT(out.rms(1, kGlide), 0.3f);
}

TEST_F(AudioSourceTest, ALongClipPlaysFromQueuedPiecesInOrderWithoutAGapAndLoops) {
    // 31 s that never repeat a piece: two sines whose loudness wanders.
    constexpr int kRate = LoopbackAudio::kSampleRate;
    std::vector<float> x(static_cast<size_t>(31 * kRate));
    // The time is kept as a double because the phase has to stay exact through 31 s. The sum peaks
    // at 0.3 + 0.2 = 0.5, so it does not clip, and the growing 0.3 * t * t term keeps shifting the
    // second sine, so a piece played out of order would not match.
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        x[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 331.0 * t) *
                                      (0.6 + 0.4 * std::sin(0.7 * t)) +
                                  0.2 * std::sin(2.0 * std::numbers::pi * 97.0 * t + 0.3 * t * t));
    }
    auto clip = engine::AudioClip::fromSamples(x, kRate);
    // Stops the test here if the clip is not streamed, since the rest would then measure ordinary
    // playback.
    ASSERT_TRUE(clip->streamed());
    AudioSource& s = audio.addSource(clip);
    s.setLoop(true);
    s.play();
    // Frames as the game runs them, each queueing what the next needs, over the loop's seam.
    size_t heard = 0;
    // The largest error is gathered and checked once after the loop, instead of running an
    // expectation for each of the many samples.
    float worst = 0.0f;
    // 990 frames of 1/30 s are 33 s, so playback crosses the seam at 31 s and goes 2 s into the
    // second round.
    for (int f = 0; f < 33 * 30; ++f) {
        const std::vector<float> out = audio.frame(1.0f / 30.0f).channel(0);
        for (size_t i = 0; i < out.size(); ++i, ++heard) {
            // The remainder wraps at the clip's end, so the first sample after the seam is
            // compared with x[0].
            const float want = x[heard % x.size()];
            worst = std::max(worst, std::fabs(out[i] - want));
        }
        // After 450 frames, 15 s have been played. The position must count from the start of the
        // clip, not of the piece now playing.
        if (f == 15 * 30 - 1) {
            EXPECT_NEAR(s.time(), 15.0f, 0.01f);
        }
    }
    EXPECT_LT(worst, 2e-4f) << "the clip as it is, sample for sample, at its level on the left";
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 2.0f, 0.05f) << "on its second time round";
    // Pieces already queued for later must go as well, or the next frame would still sound.
    s.stop();
    EXPECT_LT(audio.frame(0.1f).peak(), kSilence);
    EXPECT_FALSE(s.isPlaying());
}

} // namespace
