#include "app/author/Sounds.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

namespace app::author {

namespace {

// Stretch of the loudest-window figure: long enough to cover a short sound, short enough that
// a one-shot's tail does not water it down.
constexpr double kWindowSeconds = 0.1;
// Levels at or above this count as clipped.
constexpr float kFullScale = 0.999f;

// Full scale, 1.0, is 0 dB and 0.5 is about -6.0. Silence has no logarithm, so zero is given the
// floor of -120 to keep the table readable.
double decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

struct Levels {
    float peak = 0.0f;
    double rms = 0.0;
    double loudestWindow = 0.0;
};

// Works on the raw sample values of all channels together, so peak and RMS are figures for the
// clip as a whole and not for one channel.
Levels measure(const engine::AudioClip& clip) {
    const std::vector<float>& x = clip.samples();
    Levels l;
    double sum = 0.0;
    for (float v : x) {
        l.peak = std::max(l.peak, std::fabs(v));
        sum += static_cast<double>(v) * v;
    }
    // Returns the zero levels before the division by the sample count.
    if (x.empty()) return l;
    l.rms = std::sqrt(sum / static_cast<double>(x.size()));
    // Loudest window, stepping by a tenth of it.
    const size_t window =
        std::min(x.size(), static_cast<size_t>(kWindowSeconds * clip.sampleRate() * clip.channels()));
    // Mono at 48000 Hz gives a window of 4800 values and a step of 480. A clip shorter than the
    // window is measured as a single window, and the step stays at 1 or more so that the loop
    // advances.
    const size_t step = std::max<size_t>(1, window / 10);
    for (size_t from = 0; from + window <= x.size(); from += step) {
        double s = 0.0;
        for (size_t i = from; i < from + window; ++i)
            s += static_cast<double>(x[i]) * x[i];
        l.loudestWindow = std::max(l.loudestWindow, std::sqrt(s / static_cast<double>(window)));
    }
    return l;
}

} // namespace

int runSounds(const std::vector<std::string>& args) {
    std::string wavFolder;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--wav") {
            if (i + 1 >= args.size()) {
                std::cerr << "zorvek-author sounds: --wav needs a folder\n";
                return 2;
            }
            wavFolder = args[++i];
        } else if (!args[i].empty() && args[i][0] == '-') {
            std::cerr << "zorvek-author sounds: unknown option '" << args[i] << "'\n";
            return 2;
        } else {
            paths.push_back(args[i]);
        }
    }
    engine::Log::setStderr(true);
    engine::registerAudioTypes();
    engine::AssetDatabase& assets = engine::AssetDatabase::instance();
    // Like the game, the tool reads another assets folder when ZORVEK_ASSETS names one.
    if (const char* root = std::getenv("ZORVEK_ASSETS"); root && *root) assets.setRoot(root);
    if (paths.empty()) {
        // Every clip of the game's sound folder, by name.
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(assets.root() + "/Data/Sounds", ec))
            if (e.path().extension() == ".json" || e.path().extension() == ".wav")
                paths.push_back("Data/Sounds/" + e.path().filename().string());
        std::sort(paths.begin(), paths.end());
        if (paths.empty()) {
            std::cerr << "zorvek-author sounds: no clips in " << assets.root() << "/Data/Sounds\n";
            return 1;
        }
    }
    if (!wavFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(wavFolder, ec);
    }

    int problems = 0;
    // How far a recipe's mixPeak may lie from the measured one (0.02 dB).
    constexpr float kMixPeakTolerance = 0.002f;
    std::printf("%-28s %8s %10s %10s %12s %9s\n", "clip", "seconds", "peak dBFS", "RMS dBFS", "loudest dBFS",
                "made ms");
    for (const std::string& path : paths) {
        const auto started = std::chrono::steady_clock::now();
        auto clip = std::dynamic_pointer_cast<engine::AudioClip>(assets.tryLoad(path));
        if (clip) clip->samples(); // a recipe is synthesised on first use: time that too
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        if (!clip) {
            std::printf("%-28s is not a sound clip\n", path.c_str());
            ++problems;
            continue;
        }
        const Levels l = measure(*clip);
        const bool clipped = l.peak >= kFullScale;
        std::printf("%-28s %8.2f %10.1f %10.1f %12.1f %9.0f%s\n", path.c_str(), clip->length(),
                    decibels(l.peak), decibels(l.rms), decibels(l.loudestWindow), ms,
                    clipped ? "  CLIPS" : "");
        if (clipped) ++problems;
        // A long clip with a peak is heard while the game makes it at the level of the mix peak
        // its recipe carries: measured here from the whole mix.
        const engine::SoundRecipe& recipe = clip->recipe();
        const bool isLong = static_cast<double>(recipe.frames()) >=
                            engine::SoundRecipe::kPiecesFromSeconds * recipe.sampleRate;
        if (!recipe.layers.empty() && recipe.peak > 0.0f && (recipe.mixPeak > 0.0f || isLong)) {
            const float measured = recipe.measureMixPeak();
            const bool stale =
                measured > 0.0f && std::fabs(recipe.mixPeak / measured - 1.0f) > kMixPeakTolerance;
            std::printf("%-28s mixPeak %.4f", "", measured);
            if (stale) std::printf("  STALE: the recipe says %.4f; write this value into it", recipe.mixPeak);
            std::printf("\n");
            if (stale) ++problems;
        }
        if (!wavFolder.empty()) {
            engine::WavFile wav;
            wav.sampleRate = clip->sampleRate();
            wav.channels = clip->channels();
            wav.samples = clip->samples();
            const std::string out =
                (std::filesystem::path(wavFolder) / std::filesystem::path(path).stem()).string() + ".wav";
            std::string error;
            if (!wav.write(out, error)) {
                std::cerr << out << ": " << error << "\n";
                ++problems;
            }
        }
    }
    return problems ? 1 : 0;
}

} // namespace app::author
