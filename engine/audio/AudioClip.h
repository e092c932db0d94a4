#pragma once
// A sound clip: PCM samples (mono or stereo, any sample rate) shared by every source that plays
// it. As an asset file it is a sound recipe ({"type": "AudioClip", "fields": {...}}), checked when
// loaded and synthesised then if a sound device is open, else when its samples are first needed
// (so a scene loaded where nothing can be heard, as in most tests, never spends the time); a
// ".wav" asset path loads a WAV file instead.
#include "engine/audio/SoundRecipe.h"
#include "engine/reflect/Asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip : public Asset {
public:
    AudioClip() = default;

    // A clip of the given interleaved samples in [-1, 1].
    static std::shared_ptr<AudioClip> fromSamples(std::vector<float> interleaved, int sampleRate,
                                                  int channels = 1);
    // A clip synthesised from a recipe; nullptr and one log line when the recipe is bad.
    static std::shared_ptr<AudioClip> fromRecipe(const SoundRecipe& recipe);
    // A clip read from a WAV file; nullptr and one log line naming the file when it is unusable.
    static std::shared_ptr<AudioClip> fromWavFile(const std::string& path);

    // The recipe's fields; loaded() refuses a bad recipe with a SceneError that names the asset
    // and the bad value.
    void describe(Fields& f) override { recipe_.describe(f); }
    void loaded() override;

    const SoundRecipe& recipe() const { return recipe_; }
    // Interleaved samples: frames() x channels().
    const std::vector<float>& samples() const {
        synthesise();
        return samples_;
    }
    int channels() const {
        synthesise();
        return channels_;
    }
    int sampleRate() const {
        synthesise();
        return sampleRate_;
    }
    size_t frames() const {
        synthesise();
        return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0;
    }
    // Seconds at pitch 1.
    float length() const {
        const size_t n = frames();
        return sampleRate_ > 0 ? static_cast<float>(n) / static_cast<float>(sampleRate_) : 0.0f;
    }
    // Different for every set of samples any clip has held, so players can cache what they
    // made from them.
    uint64_t contentId() const {
        synthesise();
        return contentId_;
    }
    // Whether the samples exist yet (a recipe clip makes them on first use).
    bool synthesised() const { return !fromRecipePending_; }

private:
    void setSamples(std::vector<float> interleaved, int sampleRate, int channels) const;
    // Makes a checked recipe's samples the first time anything asks for them.
    void synthesise() const {
        if (fromRecipePending_) synthesiseNow();
    }
    void synthesiseNow() const;

    SoundRecipe recipe_;
    // The samples are made on demand from the const accessors, hence mutable.
    mutable std::vector<float> samples_;
    mutable int channels_ = 1;
    mutable int sampleRate_ = SoundRecipe{}.sampleRate;
    mutable uint64_t contentId_ = 0;
    mutable bool fromRecipePending_ = false;
};

} // namespace engine
