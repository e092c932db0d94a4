#include "engine/audio/AudioClip.h"

#include "engine/asset/SceneError.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

namespace {
uint64_t nextContentId() {
    static uint64_t last = 0;
    return ++last;
}
} // namespace

void AudioClip::setSamples(std::vector<float> interleaved, int sampleRate, int channels) const {
    for (float& s : interleaved)
        s = std::clamp(s, -1.0f, 1.0f);
    samples_ = std::move(interleaved);
    sampleRate_ = sampleRate;
    channels_ = channels;
    contentId_ = nextContentId();
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<float> interleaved, int sampleRate,
                                                  int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->setSamples(std::move(interleaved), sampleRate, std::clamp(channels, 1, 2));
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromRecipe(const SoundRecipe& recipe) {
    if (std::string p = recipe.problem(); !p.empty()) {
        Log::line("Sound recipe: " + p);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->recipe_ = recipe;
    clip->setSamples(recipe.render(), recipe.sampleRate, 1);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromWavFile(const std::string& path) {
    std::string error;
    auto wav = WavFile::read(path, error);
    if (!wav) {
        Log::line(path + ": " + error);
        return nullptr;
    }
    return fromSamples(std::move(wav->samples), wav->sampleRate, wav->channels);
}

void AudioClip::loaded() {
    // A clip read from a WAV file arrives with its samples.
    if (contentId_ != 0) return;
    if (std::string p = recipe_.problem(); !p.empty()) throw SceneError(path() + ": " + p);
    // Where sound can be heard, the clip is made now, as its scene loads, so that its first
    // playing (an event sound in the middle of a game) costs nothing. Where it cannot, the work
    // waits until something asks for the samples, which may be never.
    fromRecipePending_ = true;
    if (AudioDevice::anyOpen()) synthesiseNow();
}

void AudioClip::synthesiseNow() const {
    fromRecipePending_ = false;
    setSamples(recipe_.render(), recipe_.sampleRate, 1);
}

} // namespace engine
