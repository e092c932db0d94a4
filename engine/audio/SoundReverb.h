#pragma once
// The room a recipe sounds in: a reverb made of eight parallel damped comb filters and four
// all-pass filters in series. The layers' sends go in; the reverb's output is added beside them at
// `mix`. Sound fades by 60 dB over `decay` seconds, with the highs fading sooner the higher
// `damping` is.
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

class Fields;

struct SoundReverb {
    // Level of the reverb beside the dry sound; 0 is no reverb at all.
    float mix = 0.0f;
    // Seconds for the reverb to fall by 60 dB.
    float decay = 1.5f;
    // 0 keeps the highs as long as the lows; towards 1 they die away fast (a soft, warm room).
    float damping = 0.4f;

    static constexpr float kMaxDecay = 10.0f;

    void describe(Fields& f);
    bool active() const { return mix > 0.0f; }
    // A message naming the first bad value, or empty.
    std::string problem() const;
    // The reverb's output for the mono input `in` (same length; the caller leaves room for the tail).
    std::vector<float> process(const std::vector<float>& in, int sampleRate) const;
};

// The reverb run a stretch at a time: its filters keep their state from one stretch to the next,
// so the stretches together sound exactly as SoundReverb::process of the whole.
class SoundReverbStream {
public:
    SoundReverbStream(const SoundReverb& reverb, int sampleRate);
    // Writes the reverb's output for the next `count` frames of input `in` to `out`.
    void process(const float* in, float* out, size_t count);

private:
    struct Line {
        std::vector<float> samples;
        size_t at = 0;
        float feedback = 0.0f;
        float low = 0.0f; // a comb's damping state
    };
    SoundReverb reverb_;
    std::vector<Line> combs_, allPasses_;
};

} // namespace engine
