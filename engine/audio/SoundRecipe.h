#pragma once
// How a clip is synthesised: layers of tones, chirps, noise and note sequences, mixed together.
// Sound recipes are the "fields" of an AudioClip asset file (docs/audio.md).
#include "engine/audio/SoundLayer.h"
#include "engine/audio/SoundReverb.h"

#include <string>
#include <vector>

namespace engine {

class Fields;

struct SoundRecipe {
    // Limits that keep a typing mistake from asking for hours of audio.
    static constexpr int kMinSampleRate = 8000;
    static constexpr int kMaxSampleRate = 96000;
    static constexpr double kMaxSeconds = 300.0;

    // Samples per second of the clip.
    int sampleRate = 44100;
    // Seconds; 0 ends the clip with its last layer's release.
    float length = 0.0f;
    // Sound past `length` continues from the start of the clip, so release tails of a loop's
    // last notes ring on into its first beats and the loop has no seam.
    bool wrap = false;
    // Beats per minute for note times and lengths; 0 means they are in seconds.
    float tempo = 0.0f;
    // Level of the loudest sample after mixing, 0 to 1; 0 leaves the mix as it is.
    float peak = 0.0f;
    // Linear gain applied last (after `peak`).
    float gain = 1.0f;
    std::vector<SoundLayer> layers;
    // The room the layers sound in (none unless its mix is above 0); its tail lengthens the clip
    // like a release does.
    SoundReverb reverb;

    void describe(Fields& f);

    // A message naming the first bad value, or empty when the recipe can be rendered.
    std::string problem() const;
    // Mono samples in [-1, 1]; empty when problem() is not empty.
    std::vector<float> render() const;
};

// A recipe's samples (SoundRecipe::render) made a step at a time (a layer, the reverb, the last
// touches), so the work can be spread over frames or stopped between steps. Keeps its own copy of
// the recipe.
class SoundRendering {
public:
    explicit SoundRendering(const SoundRecipe& recipe);
    // Does the next step; true once the samples are complete.
    bool step();
    bool done() const { return done_; }
    // The finished samples (empty before the last step, or for a bad recipe).
    std::vector<float> take();

private:
    SoundRecipe recipe_;
    std::vector<float> mix_, send_, layer_;
    size_t frames_ = 0;
    size_t nextLayer_ = 0;
    bool reverbDone_ = false;
    bool done_ = false;
};

} // namespace engine
