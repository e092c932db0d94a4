/*
 * Checks a reverb's settings and turns mono input into the reverb sound alone, without the dry
 * signal. SoundReverb::process runs a whole signal through one temporary stream. A stream's
 * constructor sizes its delay lines for the sample rate; each process call then sums the parallel
 * combs, sends that sum through the all-passes in series and scales it by `mix`. A stream serves
 * one signal, with its stretches passed in order.
 */
#include "engine/audio/SoundReverb.h"

#include "engine/reflect/Fields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

void SoundReverb::describe(Fields& f) {
    f.field("mix", mix);
    f.field("decay", decay);
    f.field("damping", damping);
}

std::string SoundReverb::problem() const {
    // This comes first because every comparison with NaN is false, so NaN would slip through the
    // range checks below.
    if (!std::isfinite(mix) || !std::isfinite(decay) || !std::isfinite(damping))
        return "reverb: a value is not a finite number";
    if (mix < 0.0f || mix > 1.0f) return "reverb: mix must lie between 0 and 1";
    if (decay <= 0.0f || decay > kMaxDecay) return "reverb: decay must lie above 0 and up to 10 seconds";
    if (damping < 0.0f || damping > 0.95f) return "reverb: damping must lie between 0 and 0.95";
    return {};
}

namespace {

// Delay lengths in samples at 44.1 kHz, chosen to share no common factors so their echoes never
// line up into a flutter.
constexpr std::array<int, 8> kCombSamples = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<int, 4> kAllPassSamples = {556, 441, 341, 225};
constexpr double kTuningRate = 44100.0;
constexpr float kAllPassFeedback = 0.5f;

// At 48000 Hz, 1116 becomes 1214.69 and rounds to 1215. The minimum of 1 keeps a line from being
// empty, since the filters read a sample before they check for the wrap.
int scaled(int samples, int sampleRate) {
    return std::max(1, static_cast<int>(std::lround(samples * sampleRate / kTuningRate)));
}

} // namespace

std::vector<float> SoundReverb::process(const std::vector<float>& in, int sampleRate) const {
    std::vector<float> out(in.size(), 0.0f);
    if (!active() || in.empty()) return out;
    SoundReverbStream(*this, sampleRate).process(in.data(), out.data(), in.size());
    return out;
}

SoundReverbStream::SoundReverbStream(const SoundReverb& reverb, int sampleRate) : reverb_(reverb) {
    for (int length : kCombSamples) {
        // Longer lines get a lower gain, so all combs fade at the same rate. For 1116 samples at
        // 44100 Hz and a decay of 1.5, the gain is 10^(-3348/66150), about 0.89. The formula
        // divides by `decay`, so it must be above 0.
        const int n = scaled(length, sampleRate);
        Line line;
        line.samples.assign(static_cast<size_t>(n), 0.0f);
        // Gain per round trip that makes the loop fall 60 dB in `decay` seconds.
        line.feedback =
            static_cast<float>(std::pow(10.0, -3.0 * n / (static_cast<double>(sampleRate) * reverb.decay)));
        combs_.push_back(std::move(line));
    }
    for (int length : kAllPassSamples) {
        Line line;
        line.samples.assign(static_cast<size_t>(scaled(length, sampleRate)), 0.0f);
        allPasses_.push_back(std::move(line));
    }
}

// `in` and `out` must not overlap, because `out` is cleared before `in` is read.
void SoundReverbStream::process(const float* in, float* out, size_t count) {
    std::fill(out, out + count, 0.0f);
    if (!reverb_.active()) return;
    const float damping = reverb_.damping;
    // The combs, each fed the input and summed into the output.
    for (Line& c : combs_) {
        for (size_t i = 0; i < count; ++i) {
            const float delayed = c.samples[c.at];
            // A low-pass inside the loop: each trip dulls the echo further, while steady low tones
            // lose only the feedback gain.
            c.low = delayed * (1.0f - damping) + c.low * damping;
            c.samples[c.at] = in[i] + c.low * c.feedback;
            out[i] += delayed;
            if (++c.at == c.samples.size()) c.at = 0;
        }
    }
    const float combScale = 1.0f / std::sqrt(static_cast<float>(kCombSamples.size()));
    for (size_t i = 0; i < count; ++i)
        out[i] *= combScale;
    // The all-passes smear the combs' echoes into a smooth tail without colouring it.
    for (Line& a : allPasses_) {
        for (size_t i = 0; i < count; ++i) {
            const float delayed = a.samples[a.at];
            // Stored before out[i] is overwritten, as it needs the stage's input. An input of 1
            // into an empty line gives -1 at once, then 1 and 0.5 after one and two line lengths.
            a.samples[a.at] = out[i] + delayed * kAllPassFeedback;
            out[i] = delayed - out[i];
            if (++a.at == a.samples.size()) a.at = 0;
        }
    }
    for (size_t i = 0; i < count; ++i)
        out[i] *= reverb_.mix;
}

} // namespace engine
