#pragma once
// Samples to measure: rendered output of the loopback device or a clip's own samples. Times are
// in seconds from the start; channel 0 is left (or mono), 1 right.
#include <cstddef>
#include <limits>
#include <vector>

namespace engine {
class AudioClip;
}

namespace testsupport {

class RenderedSound {
public:
    static constexpr float kEnd = std::numeric_limits<float>::infinity();

    RenderedSound() = default;
    RenderedSound(std::vector<float> interleaved, int channels, int sampleRate);
    static RenderedSound of(const engine::AudioClip& clip);

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    size_t frames() const { return channels_ ? samples_.size() / static_cast<size_t>(channels_) : 0; }
    float seconds() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate_); }
    const std::vector<float>& interleaved() const { return samples_; }

    // One channel of the stretch [from, to).
    std::vector<float> channel(int c, float from = 0.0f, float to = kEnd) const;
    float rms(int c = 0, float from = 0.0f, float to = kEnd) const;
    float peak(int c = 0, float from = 0.0f, float to = kEnd) const;
    // Mean frequency between the first and last rising zero crossings (interpolated); 0 with
    // fewer than two crossings.
    float frequency(int c = 0, float from = 0.0f, float to = kEnd) const;
    // Amplitude of the component at `hertz` (a Hann-windowed single-bin DFT): a sine of amplitude
    // A reads A.
    float amplitudeAt(float hertz, int c = 0, float from = 0.0f, float to = kEnd) const;

private:
    std::vector<float> samples_;
    int channels_ = 0;
    int sampleRate_ = 1;
};

} // namespace testsupport
