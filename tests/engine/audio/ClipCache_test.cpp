// The clip cache: a recipe is made once for the process whatever reloads it, a changed recipe is a
// new clip, and in the game (clips made after the first frame) a sound asked for before its clip
// is made either waits for it (the source's own clip: music, loops) or is dropped (a one-shot).
#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/ClipCache.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using engine::AssetDatabase;
using engine::AudioClip;
using engine::AudioSource;
using engine::ClipCache;
using testsupport::LoopbackAudio;
using testsupport::RenderedSound;

namespace {

std::string tone(float hertz, float seconds) {
    return R"({"type": "AudioClip", "fields": {"peak": 0.5, "layers": [{"frequency": )" +
           std::to_string(hertz) + R"(, "duration": )" + std::to_string(seconds) + "}]}}";
}

class ClipCacheTest : public ::testing::Test {
protected:
    void SetUp() override { engine::registerAudioTypes(); }
    void TearDown() override { ClipCache::instance().setDeferred(false); }
    std::shared_ptr<AudioClip> load(const std::string& path) {
        return AssetDatabase::instance().load<AudioClip>(path);
    }
    testsupport::ScratchAssets assets;
};

TEST_F(ClipCacheTest, ARecipeIsMadeOnceForTheProcessAndAChangedRecipeIsANewClip) {
    assets.write("Data/Sounds/Beep.json", tone(880.0f, 0.2f));
    auto first = load("Data/Sounds/Beep.json");
    ASSERT_NE(first, nullptr);
    const uint64_t made = first->contentId();

    // A new game forgets the assets; the samples stay.
    AssetDatabase::instance().clear();
    auto again = load("Data/Sounds/Beep.json");
    ASSERT_NE(again, first);
    EXPECT_TRUE(again->synthesised()) << "reloaded, the recipe was not made again";
    EXPECT_EQ(again->contentId(), made);
    EXPECT_EQ(&again->samples(), &first->samples());

    // Another file saying the same is the same clip.
    assets.write("Data/Sounds/Copy.json", tone(880.0f, 0.2f));
    EXPECT_EQ(load("Data/Sounds/Copy.json")->contentId(), made);

    // Any changed value is another clip, made afresh.
    assets.write("Data/Sounds/Beep.json", tone(660.0f, 0.2f));
    AssetDatabase::instance().clear();
    auto changed = load("Data/Sounds/Beep.json");
    EXPECT_FALSE(changed->synthesised());
    EXPECT_NE(changed->contentId(), made);
    EXPECT_NEAR(RenderedSound::of(*changed).frequency(0, 0.02f, 0.18f), 660.0f, 1.0f);
    engine::SoundRecipe louder = changed->recipe();
    louder.gain = 0.5f;
    auto other = AudioClip::fromRecipe(louder);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->contentId(), changed->contentId());
    EXPECT_NEAR(RenderedSound::of(*other).peak(), 0.25f, 1e-3f);
}

TEST_F(ClipCacheTest, ASoundAskedForBeforeItsClipIsMadeWaitsForItOrIsDropped) {
    LoopbackAudio audio;
    ClipCache::instance().setDeferred(true);
    assets.write("Data/Sounds/Loop.json", tone(440.0f, 2.0f));
    assets.write("Data/Sounds/Pop.json", tone(1500.0f, 0.3f));
    assets.write("Data/Sounds/Late.json", tone(300.0f, 2.0f));
    auto loop = load("Data/Sounds/Loop.json");
    auto pop = load("Data/Sounds/Pop.json");
    auto late = load("Data/Sounds/Late.json");
    ASSERT_TRUE(loop && pop && late);
    EXPECT_FALSE(loop->synthesised()) << "queued as the scene loads, not made";
    EXPECT_EQ(ClipCache::instance().pending(), 3);

    AudioSource& music = audio.addSource(loop, "Music");
    music.setLoop(true);
    music.play();
    AudioSource& bird = audio.addSource(nullptr, "Bird");
    bird.playOneShot(pop);
    AudioSource& stopped = audio.addSource(late, "Stopped");
    stopped.play();
    EXPECT_TRUE(music.waitingForClip());
    EXPECT_FALSE(music.isPlaying());
    EXPECT_LT(audio.frame(0.1f).peak(), 1e-4f) << "no frame waits for a clip";
    // Its moment passed: stopped before the clip was ready, it never starts.
    stopped.stop();

    // The workers' part, done here.
    ClipCache::instance().makeAll();
    EXPECT_TRUE(loop->synthesised() && pop->synthesised() && late->synthesised());
    audio.frame(0.05f);
    EXPECT_TRUE(music.isPlaying()) << "the loop starts in the first frame its clip is ready";
    EXPECT_FALSE(stopped.isPlaying());
    RenderedSound out = audio.frame(0.3f);
    EXPECT_NEAR(out.frequency(0), 440.0f, 2.0f);
    EXPECT_LT(out.amplitudeAt(1500.0f), 0.01f) << "the early pop is not played late";
    EXPECT_LT(out.amplitudeAt(300.0f), 0.01f);
    EXPECT_LT(music.time(), 0.4f) << "from its beginning";

    bird.playOneShot(pop);
    EXPECT_GT(audio.frame(0.2f).amplitudeAt(1500.0f), 0.05f) << "once made, the pop plays";
}

TEST_F(ClipCacheTest, OnWorkerThreadsTheQueuedClipsAreMadeAndAWaitingSourceStarts) {
    LoopbackAudio audio;
    ClipCache::instance().setDeferred(true);
    assets.write("Data/Sounds/Wind.json", tone(200.0f, 3.0f));
    assets.write("Data/Sounds/Tune.json", tone(500.0f, 3.0f));
    auto wind = load("Data/Sounds/Wind.json");
    auto tune = load("Data/Sounds/Tune.json");
    AudioSource& music = audio.addSource(tune, "Music");
    music.play();
    ClipCache::instance().start();
    // No timing: frames run until the workers are done (a bound only against a hang).
    for (int i = 0; i < 100000 && ClipCache::instance().pending() > 0; ++i)
        audio.frame(0.001f);
    EXPECT_TRUE(wind->synthesised());
    EXPECT_TRUE(tune->synthesised());
    audio.frame(0.05f);
    EXPECT_TRUE(music.isPlaying());
    EXPECT_NEAR(audio.frame(0.3f).frequency(0), 500.0f, 2.0f);
}

// A 31 s loop at the loopback's rate, long enough to be made and played in pieces.
std::string longMusic() {
    std::string notes;
    for (int i = 0; i < 31; ++i)
        notes += std::string(i ? ", " : "") + R"({"time": )" + std::to_string(i) +
                 R"(, "length": 0.8, "pitch": ")" +
                 (i % 3 == 0   ? "C4"
                  : i % 3 == 1 ? "E4"
                               : "G4") +
                 R"("})";
    return R"({"type": "AudioClip", "fields": {"sampleRate": 48000, "length": 31, "wrap": true, "gain": 0.5,
               "reverb": {"mix": 0.2, "decay": 1.0}, "layers": [{"wave": "saw", "unison": 4, "detune": 10,
               "filter": "lowpass", "cutoff": 2000, "volume": 0.3, "envelope": {"release": 0.5},
               "notes": [)" +
           notes + "]}]}}";
}

TEST_F(ClipCacheTest, TheMusicIsHeardWhileItIsMadeInPiecesAndSoundsAsItsWholeClip) {
    // Where there are no workers (the browser build), the main thread makes it a slice a frame.
    LoopbackAudio audio;
    ClipCache::instance().setDeferred(true);
    assets.write("Data/Sounds/Music.json", longMusic());
    auto music = load("Data/Sounds/Music.json");
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->streamed());
    AudioSource& source = audio.addSource(music, "Music");
    source.setLoop(true);
    source.play();
    EXPECT_TRUE(source.waitingForClip());
    ClipCache::instance().start(0);

    std::vector<float> heard;
    bool beforeItWasWhole = false;
    for (int f = 0; f < 100000 && heard.size() < 3u * LoopbackAudio::kSampleRate; ++f) {
        ClipCache::instance().makeSome();
        const RenderedSound out = audio.frame(1.0f / 60.0f);
        if (!source.isPlaying()) continue;
        beforeItWasWhole = beforeItWasWhole || !music->synthesised();
        const std::vector<float> left = out.channel(0);
        heard.insert(heard.end(), left.begin(), left.end());
    }
    EXPECT_TRUE(beforeItWasWhole) << "the music starts once its first second is made";
    ClipCache::instance().makeAll();
    ASSERT_TRUE(music->synthesised());
    const std::vector<float>& whole = music->samples();
    ASSERT_EQ(whole.size(), 31u * LoopbackAudio::kSampleRate);
    float worst = 0.0f;
    for (size_t i = 0; i < heard.size(); ++i)
        worst = std::max(worst, std::fabs(heard[i] - whole[i]));
    EXPECT_LT(worst, 2e-4f) << "from its start, every piece in order and none missing";
    EXPECT_GT(RenderedSound(heard, 1, LoopbackAudio::kSampleRate).rms(), 0.02f);
}

TEST_F(ClipCacheTest, MusicThatPlaysFasterThanItIsMadeWaitsAndGoesOnWhereItStopped) {
    // Frames of eight seconds each, the making a few milliseconds a frame: the queued pieces run
    // out, and the music goes on with the next piece once it is made, none skipped.
    LoopbackAudio audio;
    ClipCache::instance().setDeferred(true);
    assets.write("Data/Sounds/Music.json", longMusic());
    auto music = load("Data/Sounds/Music.json");
    AudioSource& source = audio.addSource(music, "Music");
    source.play();
    ClipCache::instance().start(0);
    std::vector<float> heard;
    int silences = 0;
    size_t quiet = 0;
    // (Bounds only against a hang: a few thousand short frames to start, forty long ones.)
    for (int f = 0, longFrames = 0;
         f < 100000 && longFrames < 40 && heard.size() < 25u * LoopbackAudio::kSampleRate; ++f) {
        ClipCache::instance().makeSome();
        const bool playing = source.isPlaying();
        longFrames += playing;
        const std::vector<float> left = audio.frame(playing ? 8.0f : 0.001f).channel(0);
        if (!source.isPlaying()) {
            EXPECT_FALSE(playing) << "waiting for its next piece, it still plays";
            continue;
        }
        // What is heard, without the stretches where it waited for the next piece.
        for (float v : left) {
            if (v == 0.0f) {
                ++quiet;
                continue;
            }
            heard.insert(heard.end(), quiet < 64 ? quiet : 0, 0.0f);
            silences += quiet >= 64;
            quiet = 0;
            heard.push_back(v);
        }
    }
    EXPECT_GT(silences, 0) << "the pieces never ran out: nothing was tested";
    ClipCache::instance().makeAll();
    const std::vector<float>& whole = music->samples();
    ASSERT_GE(whole.size(), heard.size());
    float worst = 0.0f;
    for (size_t i = 0; i < heard.size(); ++i)
        worst = std::max(worst, std::fabs(heard[i] - whole[i]));
    EXPECT_LT(worst, 2e-4f) << "every piece in order, none skipped";
}

} // namespace
