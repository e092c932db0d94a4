/*
 * Measures level, peak, pitch and single-frequency amplitude on one channel of interleaved
 * samples. Each measurement first copies its stretch out through channel(), so they all share the
 * same rounding and clamping of times, and an empty stretch reads 0.
 */
#include "tests/support/RenderedSound.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace testsupport {

RenderedSound::RenderedSound(std::vector<float> interleaved, int channels, int sampleRate)
    : samples_(std::move(interleaved)), channels_(channels), sampleRate_(sampleRate) {}

RenderedSound RenderedSound::of(const engine::AudioClip& clip) {
    return RenderedSound(clip.samples(), clip.channels(), clip.sampleRate());
}

std::vector<float> RenderedSound::channel(int c, float from, float to) const {
    const auto rate = static_cast<double>(sampleRate_);
    // Times round to the nearest frame and clamp to the sound: at 48000 Hz, 0.5 s is frame 24000,
    // and a negative time becomes frame 0.
    const size_t first = std::min(frames(), static_cast<size_t>(std::max(0.0, std::round(from * rate))));
    // Infinity is tested first because converting it to size_t is undefined.
    const size_t last = std::isinf(to)
                            ? frames()
                            : std::min(frames(), static_cast<size_t>(std::max(0.0, std::round(to * rate))));
    std::vector<float> out;
    // Frames are interleaved, so frame 3 of channel 1 in stereo is index 7. The result is empty
    // when from is not before to.
    for (size_t f = first; f < last; ++f)
        out.push_back(samples_[f * static_cast<size_t>(channels_) + static_cast<size_t>(c)]);
    return out;
}

float RenderedSound::rms(int c, float from, float to) const {
    const auto s = channel(c, from, to);
    if (s.empty()) return 0.0f;
    double sum = 0.0;
    for (float x : s)
        sum += static_cast<double>(x) * x;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float RenderedSound::peak(int c, float from, float to) const {
    float p = 0.0f;
    for (float x : channel(c, from, to))
        p = std::max(p, std::fabs(x));
    return p;
}

float RenderedSound::frequency(int c, float from, float to) const {
    const auto s = channel(c, from, to);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        // Strict on one side only, so a sample of exactly zero counts as one crossing, not two.
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            // Places the crossing on the straight line between the two samples: from -0.25 to 0.75
            // it lies 0.25 of a sample after i - 1.
            const double at = static_cast<double>(i - 1) + s[i - 1] / static_cast<double>(s[i - 1] - s[i]);
            if (crossings == 0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0f;
    // N crossings span N - 1 periods: 11 crossings over 1000 samples at 48000 Hz give 480 Hz.
    return static_cast<float>((crossings - 1) * static_cast<double>(sampleRate_) / (last - first));
}

float RenderedSound::amplitudeAt(float hertz, int c, float from, float to) const {
    const auto s = channel(c, from, to);
    if (s.size() < 2) return 0.0f;
    const double n = static_cast<double>(s.size());
    const double w = 2.0 * std::numbers::pi * hertz / sampleRate_;
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / (n - 1.0));
        re += hann * s[i] * std::cos(w * static_cast<double>(i));
        im -= hann * s[i] * std::sin(w * static_cast<double>(i));
        windowSum += hann;
    }
    // Dividing by the window's sum undoes its attenuation; the 2 restores the half of a real sine
    // that sits at the negative frequency.
    return static_cast<float>(2.0 * std::hypot(re, im) / windowSum);
}

} // namespace testsupport
