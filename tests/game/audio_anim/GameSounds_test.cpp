// The game's sounds as shipped (Assets/Data/Sounds): each loads, has a sensible length, leaves
// headroom below full scale, sits in the loudness band of its kind, joins without a click when it
// loops; event sounds stand out over the wind and the music; the music is a long piece, not a
// short phrase played over and over.
#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "game/data/DB.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using engine::AudioClip;

double decibels(double level) {
    return 20.0 * std::log10(std::max(level, 1e-9));
}

double rmsOf(const std::vector<float>& x, size_t from, size_t to) {
    double s = 0.0;
    for (size_t i = from; i < to; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(s / static_cast<double>(to - from)) : 0.0;
}

struct Levels {
    double peak, rms, loudest; // dBFS; loudest: the loudest 100 ms
};

Levels measure(const AudioClip& clip) {
    const std::vector<float>& x = clip.samples();
    float peak = 0.0f;
    for (float v : x)
        peak = std::max(peak, std::fabs(v));
    const size_t window = std::min(x.size(), static_cast<size_t>(clip.sampleRate() / 10));
    double loudest = 0.0;
    for (size_t from = 0; from + window <= x.size(); from += window / 4)
        loudest = std::max(loudest, rmsOf(x, from, from + window));
    return {decibels(peak), decibels(rmsOf(x, 0, x.size())), decibels(loudest)};
}

std::shared_ptr<AudioClip> load(const std::string& name) {
    engine::registerAudioTypes();
    return std::dynamic_pointer_cast<AudioClip>(
        engine::AssetDatabase::instance().tryLoad("Data/Sounds/" + name + ".json"));
}

// What a clip is for, and the loudness band that gives it its place in the mix.
enum class Kind { WingLoop, WingOnce, Event, Wind, Thud, Music, Race };

struct Clip {
    const char* name;
    Kind kind;
    float minSeconds, maxSeconds;
    bool loops;
};

const Clip kClips[] = {
    {"Flap", Kind::WingLoop, 1.2f, 2.0f, true},     {"SlowFlight", Kind::WingLoop, 1.5f, 3.0f, true},
    {"TakeOff", Kind::WingOnce, 0.5f, 1.2f, false}, {"Collect", Kind::Event, 0.15f, 1.5f, false},
    {"Pop", Kind::Event, 0.05f, 0.5f, false},       {"Pickup", Kind::Event, 0.3f, 1.5f, false},
    {"Win", Kind::Event, 1.0f, 3.5f, false},        {"Warp", Kind::Event, 0.5f, 2.5f, false},
    {"Delivered", Kind::Event, 0.5f, 3.5f, false},  {"Cheer", Kind::Event, 1.5f, 4.0f, false},
    {"Ding", Kind::Event, 0.4f, 2.5f, false},       {"Wind", Kind::Wind, 8.0f, 30.0f, true},
    {"Thud", Kind::Thud, 0.1f, 0.6f, false},        {"Music", Kind::Music, 150.0f, 300.0f, true},
    {"RaceTick", Kind::Race, 0.4f, 1.0f, true},     {"RingReached", Kind::Race, 0.1f, 0.6f, false},
    {"RaceOver", Kind::Race, 0.4f, 1.5f, false},
};

// Bands in dBFS: on `rms` for sounds that go on, on `loudest` for sounds that come and go.
struct Band {
    bool onRms;
    double low, high;
};

Band bandOf(Kind k) {
    switch (k) {
    case Kind::WingLoop:
        return {true, -28, -21};
    case Kind::WingOnce:
        return {false, -18, -10};
    case Kind::Event:
        return {false, -17, -8};
    case Kind::Wind:
        return {true, -27, -21};
    case Kind::Thud:
        return {false, -14, -7};
    case Kind::Music:
        return {true, -22, -16};
    case Kind::Race:
        return {false, -30, -6};
    }
    return {true, -60, 0};
}

TEST(GameSoundsTest, EveryClipLoadsLeavesHeadroomAndSitsInItsBand) {
    for (const Clip& c : kClips) {
        auto clip = load(c.name);
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_GE(clip->length(), c.minSeconds) << c.name;
        EXPECT_LE(clip->length(), c.maxSeconds) << c.name;
        const Levels l = measure(*clip);
        EXPECT_LE(l.peak, -1.0) << c.name << " must stay below full scale";
        const Band b = bandOf(c.kind);
        const double level = b.onRms ? l.rms : l.loudest;
        EXPECT_GE(level, b.low) << c.name << " is too quiet for its place in the mix";
        EXPECT_LE(level, b.high) << c.name << " is too loud for its place in the mix";
        if (c.loops) {
            const auto& x = clip->samples();
            float largestStep = 0.0f;
            for (size_t i = 1; i < x.size(); ++i)
                largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
            EXPECT_LE(std::fabs(x.front() - x.back()), largestStep) << c.name << " clicks where it loops";
        }
    }
}

TEST(GameSoundsTest, EventSoundsStandOutOverTheWindAndTheMusic) {
    // As heard in the game: the wind at full speed, the music at the default music volume.
    const double wind = measure(*load("Wind")).rms;
    const double music = measure(*load("Music")).rms + decibels(Assets::Data::DB::music);
    for (const Clip& c : kClips) {
        if (c.kind != Kind::Event) continue;
        const double loudest = measure(*load(c.name)).loudest;
        EXPECT_GE(loudest - wind, 6.0) << c.name << " over the wind";
        EXPECT_GE(loudest - music, 6.0) << c.name << " over the music";
    }
}

TEST(GameSoundsTest, TheMusicIsALongPieceWhosePartsDiffer) {
    // A short phrase looped inside the clip would make two of its eighths alike; a piece that
    // develops keeps them apart.
    auto clip = load("Music");
    ASSERT_NE(clip, nullptr);
    const std::vector<float>& x = clip->samples();
    constexpr size_t kParts = 8;
    const size_t part = x.size() / kParts;
    double most = 0.0;
    for (size_t a = 0; a < kParts; ++a)
        for (size_t b = a + 1; b < kParts; ++b) {
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (size_t i = 0; i < part; i += 2) {
                const double u = x[a * part + i], v = x[b * part + i];
                ab += u * v;
                aa += u * u;
                bb += v * v;
            }
            most = std::max(most, ab / std::sqrt(aa * bb));
        }
    EXPECT_LT(most, 0.9) << "two parts of the music are nearly the same";
    EXPECT_GE(clip->length(), 150.0f);
}

TEST(GameSoundsTest, TheMusicIsMadeInPiecesAtTheLevelOfItsWholeMix) {
    // Heard while it is made, the music has its level from the mix peak stored in its recipe:
    // a stale one (the music changed, its recipe's mixPeak not) would make it louder or softer.
    auto clip = load("Music");
    ASSERT_NE(clip, nullptr);
    const engine::SoundRecipe& recipe = clip->recipe();
    EXPECT_TRUE(recipe.madeInPieces()) << "the music waits to be made whole before it is heard";
    const float measured = recipe.measureMixPeak();
    EXPECT_NEAR(recipe.mixPeak / measured, 1.0f, 0.002f)
        << "Music.json's mixPeak is stale: its mix peaks at " << measured << " (zorvek-author sounds)";
}

} // namespace
