#include "engine/audio/AudioClip.h"

#include "engine/asset/FieldWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

void AudioClip::setSamples(std::vector<float> interleaved, int sampleRate, int channels) {
    for (float& s : interleaved)
        s = std::clamp(s, -1.0f, 1.0f);
    samples_ = std::move(interleaved);
    sampleRate_ = sampleRate;
    channels_ = channels;
    contentId_ = ClipCache::newContentId();
}

void AudioClip::useRecipe() {
    // The recipe's content is its fields as they would be written: two files that say the same
    // share one clip, and any change of a value is another clip.
    nlohmann::ordered_json key = nlohmann::ordered_json::object();
    const RefWriter noRefs = [](HandleTarget*, const FieldRef&) { return nlohmann::ordered_json(); };
    for (const FieldWriter::Field& f : FieldWriter::fields(*this))
        key[f.name] = FieldWriter::value(f.ref, noRefs, "sound recipe", f.name);
    samples_.clear();
    sampleRate_ = recipe_.sampleRate;
    channels_ = 1;
    made_ = ClipCache::instance().entryFor(key.dump(), recipe_);
}

bool AudioClip::streamed() const {
    if (made_) return ClipCache::inPieces(*made_);
    return static_cast<double>(frames()) >= SoundRecipe::kPiecesFromSeconds * sampleRate_;
}

bool AudioClip::canStart() const {
    if (synthesised()) return true;
    if (!ClipCache::inPieces(*made_)) return false;
    const size_t first = static_cast<size_t>(kStartAfterSeconds * sampleRate_);
    return framesReady() >= std::min(first, totalFrames());
}

bool AudioClip::readyToPlay() const {
    if (synthesised()) return true;
    if (ClipCache::instance().deferred()) {
        ClipCache::instance().request(made_, true);
        return canStart();
    }
    synthesise();
    return true;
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
    clip->useRecipe();
    clip->synthesise();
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
    useRecipe();
    // Where sound can be heard, the clip is made as its scene loads, so that its first playing
    // (an event sound in the middle of a game) costs nothing: now, or in the game by the workers
    // that start after the first frame. Where it cannot, the work waits until something asks for
    // the samples, which may be never.
    if (!AudioDevice::anyOpen()) return;
    if (ClipCache::instance().deferred())
        ClipCache::instance().request(made_, false);
    else
        synthesise();
}

} // namespace engine
