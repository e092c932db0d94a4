// Clips as assets: recipes from JSON files (synthesised when first needed), WAV files by path and
// the refusals of bad files.
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/FieldReader.h"
#include "engine/asset/SceneError.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/World.h"
#include "tests/engine/audio/WavBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/LoopbackAudio.h"
#include "tests/support/RenderedSound.h"
#include "tests/support/ScratchAssets.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::AssetDatabase;
using engine::AudioClip;
using testsupport::RenderedSound;

namespace {

// SetUp runs before each test, so the registration is repeated within one process and has to bear
// that. GoogleTest builds a new fixture per test, which gives each its own ScratchAssets.
class AudioClipAssetTest : public ::testing::Test {
protected:
    void SetUp() override { engine::registerAudioTypes(); }
    testsupport::ScratchAssets assets;
};

// The tone lasts 0.2 s and its release adds 0.05 s, so the clip is 0.25 s long. The peak of 0.5 is
// the level the finished samples are measured against.
constexpr const char* kBeep = R"({"type": "AudioClip", "fields": {
    "sampleRate": 22050, "peak": 0.5,
    "layers": [{"wave": "sine", "frequency": 880, "duration": 0.2,
                "envelope": {"attack": 0.01, "release": 0.05}}]}})";

TEST_F(AudioClipAssetTest, ARecipeFileIsSynthesisedWhenFirstNeededAndShared) {
    assets.write("Data/Sounds/Beep.json", kBeep);
    auto clip = AssetDatabase::instance().load<AudioClip>("Data/Sounds/Beep.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->synthesised()) << "loading only checks the recipe";
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_FALSE(clip->synthesised()) << "its rate and channels are the recipe's";
    // Asking for the length is what makes the samples here: synthesised() is false just before and
    // true just after.
    EXPECT_NEAR(clip->length(), 0.25f, 1e-3f);
    EXPECT_TRUE(clip->synthesised());
    RenderedSound s = RenderedSound::of(*clip);
    EXPECT_NEAR(s.peak(), 0.5f, 1e-3f);
    // The window from 0.02 to 0.19 s lies after the attack of 0.01 s and before the release at 0.2
    // s, so the level is steady while the pitch is measured.
    EXPECT_NEAR(s.frequency(0, 0.02f, 0.19f), 880.0f, 1.0f);
    // The path with and without "Assets/" leads to the same clip object, not to a second copy.
    EXPECT_EQ(AssetDatabase::instance().load<AudioClip>("Assets/Data/Sounds/Beep.json"), clip);
}

TEST_F(AudioClipAssetTest, WhereSoundCanBeHeardARecipeIsMadeAsItLoads) {
    // Its first playing, an event sound in the middle of a game, then costs nothing.
    assets.write("Data/Sounds/Beep.json", kBeep);
    // Must exist before the load below. The same file loaded without it, in the test above, is
    // left unsynthesised.
    testsupport::LoopbackAudio out;
    auto clip = AssetDatabase::instance().load<AudioClip>("Data/Sounds/Beep.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->synthesised());
}

TEST_F(AudioClipAssetTest, ABadRecipeFileIsRefusedNamingTheFileAndTheValue) {
    // Bad.json has a known key with a wrong value, Typo.json a key that does not exist. The first
    // is tried with load, which throws, the second with tryLoad, which returns null and logs.
    assets.write("Data/Sounds/Bad.json",
                 R"({"type": "AudioClip", "fields": {"layers": [{"wave": "sinus"}]}})");
    assets.write("Data/Sounds/Typo.json",
                 R"({"type": "AudioClip", "fields": {"layers": [{"wav": "sine"}]}})");
    try {
        AssetDatabase::instance().load("Data/Sounds/Bad.json");
        FAIL() << "a bad recipe loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("Assets/Data/Sounds/Bad.json: layer 0: unknown wave 'sinus'"),
                  std::string::npos)
            << e.what();
    }
    // Created after the throwing load, so the count of one line covers tryLoad alone.
    testsupport::LogRecorder log;
    EXPECT_EQ(AssetDatabase::instance().tryLoad("Data/Sounds/Typo.json"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Typo.json"), std::string::npos);
    EXPECT_NE(log.lines[0].find("'wav'"), std::string::npos) << log.lines[0];
}

TEST_F(AudioClipAssetTest, AWavPathLoadsTheFile) {
    // Four 16-bit samples over two channels make two frames at 11025 Hz. A sample is divided by
    // 32768, so 8192 becomes 0.25.
    assets.write("Sounds/Click.wav",
                 wavbytes::text(wavbytes::file({1, 2, 11025, 16}, wavbytes::pcm16({8192, -8192, 0, 0}))));
    auto clip = AssetDatabase::instance().load<AudioClip>("Sounds/Click.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 11025);
    EXPECT_EQ(clip->frames(), 2u);
    EXPECT_EQ(clip->samples(), (std::vector<float>{0.25f, -0.25f, 0.0f, 0.0f}));
    // The clip keeps the full asset path, although it was loaded without the "Assets/" in front.
    EXPECT_EQ(clip->path(), "Assets/Sounds/Click.wav");
}

TEST_F(AudioClipAssetTest, AMalformedWavGivesOneLogLineNamingTheFile) {
    // The text has RIFF and WAVE in their places, so it gets past the file header. The four bytes
    // after that are too few for a chunk header, hence the complaint about the missing 'fmt '
    // chunk.
    assets.write("Sounds/Broken.wav", "RIFF....WAVEjunk");
    {
        testsupport::LogRecorder log;
        EXPECT_EQ(AssetDatabase::instance().tryLoad("Sounds/Broken.wav"), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("Assets/Sounds/Broken.wav"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find("no 'fmt ' chunk"), std::string::npos) << log.lines[0];
    }
    {
        // A second recorder in its own block counts from zero. fromWavFile takes a path on disk
        // instead of an asset path, and it too answers a bad file with null and one log line.
        testsupport::LogRecorder log;
        const std::string path = (assets.root() / "Sounds/Broken.wav").string();
        EXPECT_EQ(AudioClip::fromWavFile(path), nullptr);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    }
}

TEST_F(AudioClipAssetTest, ASourcesFieldsComeFromSceneData) {
    assets.write("Data/Sounds/Beep.json", kBeep);
    engine::World world;
    auto* source = world.create("Speaker")->add<engine::AudioSource>();
    const auto fields =
        nlohmann::json::parse(R"({"clip": "Data/Sounds/Beep.json", "volume": 0.4, "pitch": 1.5,
        "loop": true, "playOnStart": true, "spatialBlend": 1, "minDistance": 2, "maxDistance": 50})");
    // The lambda answers null for any reference it is asked about, and still the clip is found: it
    // is an asset named by its path, not an object of the scene.
    engine::FieldReader::read(*source, fields, "test",
                              [](const nlohmann::json&, const engine::FieldRef&, std::string&) {
                                  return static_cast<engine::HandleTarget*>(nullptr);
                              });
    // Comparing pointers works because the database hands out the same clip for the same path.
    EXPECT_EQ(source->clip(), AssetDatabase::instance().load<AudioClip>("Data/Sounds/Beep.json"));
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_TRUE(source->loop());
    EXPECT_TRUE(source->playOnStart());
    EXPECT_FLOAT_EQ(source->spatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(source->minDistance(), 2.0f);
    EXPECT_FLOAT_EQ(source->maxDistance(), 50.0f);
}

} // namespace
