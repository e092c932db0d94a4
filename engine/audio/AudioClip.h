#pragma once
// A sound clip: PCM samples (mono or stereo, any sample rate) shared by every source that plays
// it. As an asset file it is a sound recipe ({"type": "AudioClip", "fields": {...}}), checked when
// loaded; its samples come from the process's clip cache, made once per recipe content: while a
// sound device is open they are made as the scene loads (or, in the game, queued for the workers
// that start after the first frame), else when they are first needed (so a scene loaded where
// nothing can be heard, as in most tests, never spends the time). A ".wav" asset path loads a WAV
// file instead.
#include "engine/audio/ClipCache.h"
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
        return made_ ? ClipCache::samples(*made_) : samples_;
    }
    // Known before the samples are made (a recipe's clip is mono at the recipe's rate).
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const {
        synthesise();
        return channels_ > 0 ? samples().size() / static_cast<size_t>(channels_) : 0;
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
        return made_ ? ClipCache::contentId(*made_) : contentId_;
    }
    // Whether the samples exist yet (a recipe clip's are made on first use, or by the workers).
    bool synthesised() const { return !made_ || ClipCache::ready(*made_); }

    // A long clip (the music) plays from a few pieces queued ahead of where it is heard, rather
    // than from one buffer of all its samples; a long recipe is also made in pieces, in time
    // order, and can be heard while the rest is made.
    bool streamed() const;
    // Frames of the clip, known before it is made; never waits.
    size_t totalFrames() const { return made_ ? ClipCache::frames(*made_) : frames(); }
    // Frames from the start that are made and can be read now (data()); never waits.
    size_t framesReady() const { return made_ ? ClipCache::available(*made_) : frames(); }
    // The samples of which framesReady() frames can be read (nullptr while there are none).
    const float* data() const {
        return made_ ? ClipCache::data(*made_) : (samples_.empty() ? nullptr : samples_.data());
    }
    // A clip made in pieces may start once this much of it is made.
    static constexpr double kStartAfterSeconds = 1.0;
    // Whether it can start playing now: made, or its first kStartAfterSeconds are.
    bool canStart() const;
    // Whether the clip can start playing now without waiting for it to be made (canStart()).
    // Where the game makes clips after its first frame, one that cannot is moved to the front of
    // the queue and this says no; elsewhere it is made now.
    bool readyToPlay() const;

private:
    void setSamples(std::vector<float> interleaved, int sampleRate, int channels);
    // The clip cache's entry for the recipe (the same for every clip of the same content).
    void useRecipe();
    // Makes a checked recipe's samples the first time anything asks for them.
    void synthesise() const {
        if (made_ && !ClipCache::ready(*made_)) ClipCache::instance().makeNow(*made_);
    }

    SoundRecipe recipe_;
    std::vector<float> samples_; // of a clip made from samples or a WAV file
    int channels_ = 1;
    int sampleRate_ = SoundRecipe{}.sampleRate;
    uint64_t contentId_ = 0;
    std::shared_ptr<ClipCache::Entry> made_; // a recipe's samples
};

} // namespace engine
