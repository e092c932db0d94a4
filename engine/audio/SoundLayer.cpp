/*
 * Checks a sound layer, measures its length and renders it to samples. The values should pass
 * problem before mixInto runs, because the rendering divides by some of them and takes logarithms
 * and powers of others; end tells how long the output has to be. mixInto turns the layer into a
 * list of notes in seconds, builds each from an oscillator or noise, filters it, applies envelope
 * and tremolo, and adds it at its start sample. The echo comes last, over the whole layer, so the
 * tails of different notes overlap in it.
 */
#include "engine/audio/SoundLayer.h"

#include "engine/reflect/Fields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string_view>
#include <utility>

namespace engine {

void SoundLayer::describe(Fields& f) {
    f.field("wave", wave);
    f.field("frequency", frequency);
    f.field("frequencyEnd", frequencyEnd);
    f.field("start", start);
    f.field("duration", duration);
    f.field("volume", volume);
    f.field("envelope", envelope);
    f.field("filter", filter);
    f.field("cutoff", cutoff);
    f.field("cutoffEnd", cutoffEnd);
    f.field("resonance", resonance);
    f.field("vibratoRate", vibratoRate);
    f.field("vibratoDepth", vibratoDepth);
    f.field("tremoloRate", tremoloRate);
    f.field("tremoloDepth", tremoloDepth);
    f.field("unison", unison);
    f.field("detune", detune);
    f.field("echoDelay", echoDelay);
    f.field("echoFeedback", echoFeedback);
    f.field("echoMix", echoMix);
    f.field("reverbSend", reverbSend);
    f.field("seed", seed);
    f.field("notes", notes);
}

namespace {

enum class Wave { Sine, Square, Triangle, Saw, Noise, Unknown };
enum class FilterKind { None, Lowpass, Highpass, Bandpass, Unknown };

// parseName casts a name's index to the enum, so these lists must keep the order of the
// enumerators, with Unknown after the last. "saw" at index 3 becomes Wave::Saw.
constexpr std::array<std::string_view, 5> kWaveNames = {"sine", "square", "triangle", "saw", "noise"};
constexpr std::array<std::string_view, 4> kFilterNames = {"none", "lowpass", "highpass", "bandpass"};

template <class E, size_t N>
E parseName(const std::string& name, const std::array<std::string_view, N>& names) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<E>(i);
    return E::Unknown;
}

template <size_t N> std::string nameList(const std::array<std::string_view, N>& names) {
    std::string s;
    for (auto n : names)
        s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// Removes the step of a saw or square edge within one sample, which would otherwise fold back
// into the audible band as harsh aliasing on high notes.
float polyBlep(double t, double dt) {
    // t is the phase from 0 to 1 and dt the phase step per sample. This branch handles the sample
    // just after an edge, the next one the sample just before it; elsewhere the correction is 0.
    // With dt = 0.01 and t = 0.005 the result is 0.5 + 0.5 - 0.25 - 1 = -0.25, which moves a saw
    // from -0.99 to -0.74.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

float waveSample(Wave w, double phase, double dt) {
    switch (w) {
    case Wave::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Wave::Square: {
        float s = phase < 0.5 ? 1.0f : -1.0f;
        // The square rises at phase 0 and falls at 0.5, so the correction is added for the first
        // edge and subtracted for the second. Shifting the phase by half a cycle brings the
        // falling edge to 0, where polyBlep expects it.
        return s + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
    }
    case Wave::Triangle:
        // The quarter-cycle shift makes the wave start at 0 instead of at a peak, which would
        // click. It reaches -1 at phase 0.25 and 1 at 0.75, and having no steps it needs no
        // polyBlep.
        return static_cast<float>(2.0 * std::fabs(2.0 * std::fmod(phase + 0.25, 1.0) - 1.0) - 1.0);
    case Wave::Saw:
        return static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
    case Wave::Noise:
    case Wave::Unknown:
        break;
    }
    return 0.0f;
}

// Small, fast, seeded generator: the same recipe gives the same noise on every machine.
class NoiseSource {
public:
    // A state of 0 would stay 0 through every shift and xor and give a constant -1, so seed 0 is
    // replaced.
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_;
};

// A state-variable filter in trapezoidal form: stays stable while its cutoff sweeps.
class StateVariableFilter {
public:
    // k_ is the damping, the inverse of the resonance: 0.707 gives about 1.41. The floor of 0.05
    // avoids a division by zero and caps the damping at 20.
    StateVariableFilter(FilterKind kind, float resonance)
        : kind_(kind), k_(1.0f / std::max(resonance, 0.05f)) {}

    // Must run before the first process call, as the coefficients start at 0. It leaves the
    // filter's memory alone, so the cutoff can move in the middle of a note without a reset.
    void setCutoff(float hertz, int sampleRate) {
        // tan grows without bound towards half the sample rate, so the cutoff stops just short of
        // it: 23520 Hz at 48000.
        const float nyquistGuard = 0.49f * static_cast<float>(sampleRate);
        const float fc = std::clamp(hertz, 1.0f, nyquistGuard);
        const float g = std::tan(std::numbers::pi_v<float> * fc / static_cast<float>(sampleRate));
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }

    float process(float x) {
        // v1 is the band part and v2 the low part of the input; the highpass is what remains after
        // taking both away. ic1_ and ic2_ carry the filter's memory to the next sample, so samples
        // have to arrive in order.
        const float v3 = x - ic2_;
        const float v1 = a1_ * ic1_ + a2_ * v3;
        const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2.0f * v1 - ic1_;
        ic2_ = 2.0f * v2 - ic2_;
        switch (kind_) {
        case FilterKind::Lowpass:
            return v2;
        case FilterKind::Highpass:
            return x - k_ * v1 - v2;
        case FilterKind::Bandpass:
            return k_ * v1; // unity gain at the centre
        case FilterKind::None:
        case FilterKind::Unknown:
            break;
        }
        return x;
    }

private:
    FilterKind kind_;
    float k_;
    float a1_ = 0.0f, a2_ = 0.0f, a3_ = 0.0f;
    float ic1_ = 0.0f, ic2_ = 0.0f;
};

struct NoteToRender {
    double start;    // seconds from the start of the clip
    double gate;     // seconds held
    float frequency; // hertz at the start
    float volume;
};

bool finite(float v) {
    return std::isfinite(v);
}

} // namespace

std::string SoundLayer::problem() const {
    const Wave w = parseName<Wave>(wave, kWaveNames);
    if (w == Wave::Unknown) return "unknown wave '" + wave + "' (one of " + nameList(kWaveNames) + ")";
    const FilterKind fk = parseName<FilterKind>(filter, kFilterNames);
    if (fk == FilterKind::Unknown)
        return "unknown filter '" + filter + "' (one of " + nameList(kFilterNames) + ")";
    // Tested before the ranges because NaN fails every comparison and would slip through the
    // checks below.
    for (float v : {frequency,        frequencyEnd,   start,           duration,       volume,
                    cutoff,           cutoffEnd,      resonance,       vibratoRate,    vibratoDepth,
                    tremoloRate,      tremoloDepth,   envelope.attack, envelope.decay, envelope.sustain,
                    envelope.release, envelope.curve, detune,          echoDelay,      echoFeedback,
                    echoMix,          reverbSend})
        if (!finite(v)) return "a value is not a finite number";
    if (start < 0.0f) return "start must not be negative";
    if (duration < 0.0f) return "duration must not be negative";
    if (envelope.attack < 0.0f || envelope.decay < 0.0f || envelope.release < 0.0f)
        return "envelope times must not be negative";
    if (envelope.sustain < 0.0f || envelope.sustain > 1.0f)
        return "envelope sustain must lie between 0 and 1";
    if (envelope.curve <= 0.0f) return "envelope curve must be above 0";
    if (tremoloDepth < 0.0f || tremoloDepth > 1.0f) return "tremoloDepth must lie between 0 and 1";
    if (frequencyEnd < 0.0f || cutoffEnd < 0.0f) return "end frequencies must not be negative";
    if (unison < 1 || unison > kMaxUnison)
        return "unison must lie between 1 and " + std::to_string(kMaxUnison);
    if (detune < 0.0f) return "detune must not be negative";
    if (echoDelay < 0.0f || echoMix < 0.0f) return "echoDelay and echoMix must not be negative";
    // to_string gives "0.900000"; the first three characters leave "0.9" for the message.
    if (echoFeedback < 0.0f || echoFeedback > kMaxEchoFeedback)
        return "echoFeedback must lie between 0 and " + std::to_string(kMaxEchoFeedback).substr(0, 3);
    if (reverbSend < 0.0f || reverbSend > 1.0f) return "reverbSend must lie between 0 and 1";
    if (fk != FilterKind::None && cutoff <= 0.0f) return "cutoff must be above 0 with a filter";
    if (w != Wave::Noise && notes.empty() && frequency <= 0.0f) return "frequency must be above 0";
    // The glide is the ratio frequencyEnd / frequency, so the layer's own frequency is needed even
    // when notes bring their pitches.
    if (frequencyEnd > 0.0f && frequency <= 0.0f) return "a glide needs a frequency above 0 to start from";
    for (size_t i = 0; i < notes.size(); ++i) {
        const SoundNote& n = notes[i];
        const std::string which = "note " + std::to_string(i);
        if (!finite(n.time) || !finite(n.length) || !finite(n.frequency) || !finite(n.volume))
            return which + ": a value is not a finite number";
        if (n.time < 0.0f || n.length < 0.0f) return which + ": time and length must not be negative";
        if (w != Wave::Noise) {
            // A pitch name takes precedence over the note's frequency, as in mixInto, so only the
            // one that will be used is checked.
            if (!n.pitch.empty() && SoundNote::frequencyOf(n.pitch) <= 0.0f)
                return which + ": '" + n.pitch + "' is not a note name (like C4, F#5 or Bb3)";
            if (n.pitch.empty() && n.frequency <= 0.0f)
                return which + ": needs a pitch or a frequency above 0";
        }
    }
    return {};
}

namespace {

// Repeats of an echo until it has fallen below a thousandth (-60 dB) of the sound.
int echoRepeats(float feedback) {
    if (feedback <= 0.0f) return 1;
    // Feedback has to stay below 1, where the logarithm would reach 0. For 0.5 the quotient is
    // 9.97, rounded up to 10, plus the first repeat at full level: 11 repeats.
    return 1 + static_cast<int>(std::ceil(std::log(0.001) / std::log(static_cast<double>(feedback))));
}

} // namespace

double SoundLayer::end(double secondsPerBeat) const {
    double last = start;
    if (notes.empty()) {
        last = start + static_cast<double>(envelope.length(duration));
    } else {
        // Notes may come in any order, so the latest end wins. Their times are in beats while
        // start and release are in seconds: start 0.5, time 2, length 1 and half a second per beat
        // with release 0.02 end at 2.02.
        for (const SoundNote& n : notes)
            last = std::max(last, start + (n.time + static_cast<double>(n.length)) * secondsPerBeat +
                                      envelope.release);
    }
    if (hasEcho()) last += static_cast<double>(echoDelay) * echoRepeats(echoFeedback);
    return last;
}

void SoundLayer::mixInto(std::vector<float>& out, int sampleRate, double secondsPerBeat) const {
    const Wave w = parseName<Wave>(wave, kWaveNames);
    const FilterKind fk = parseName<FilterKind>(filter, kFilterNames);
    const float glide = frequencyEnd > 0.0f && frequency > 0.0f ? frequencyEnd / frequency : 1.0f;
    // Without a filter cutoff may be 0, but then this ratio is not used.
    const float cutoffGlide = cutoffEnd > 0.0f ? cutoffEnd / cutoff : 1.0f;
    const double rate = sampleRate;

    std::vector<NoteToRender> toRender;
    if (notes.empty()) {
        // A layer without notes becomes a single note, timed in seconds and not scaled by the
        // beat. Its volume is 1 because render applies the layer's volume.
        toRender.push_back({start, duration, frequency, 1.0f});
    } else {
        for (const SoundNote& n : notes) {
            const float hz = n.pitch.empty() ? n.frequency : SoundNote::frequencyOf(n.pitch);
            toRender.push_back({start + n.time * secondsPerBeat, n.length * secondsPerBeat, hz, n.volume});
        }
    }

    // Unison voices: pitch ratios spread evenly over the detune, at a gain that keeps the
    // loudness of one voice.
    const int voices = w == Wave::Noise ? 1 : std::clamp(unison, 1, kMaxUnison);
    std::vector<double> voiceRatio(static_cast<size_t>(voices), 1.0);
    for (int v = 0; v < voices && voices > 1; ++v) {
        // Three voices with a detune of 20 lie at -10, 0 and +10 cents. The loop skips a single
        // voice, for which voices - 1 would be 0.
        const double cents = detune * (static_cast<double>(v) / (voices - 1) - 0.5);
        voiceRatio[static_cast<size_t>(v)] = std::exp2(cents / 1200.0);
    }
    // Detuned voices drift apart, so their powers add rather than their peaks: four voices each
    // get a gain of 0.5.
    const float voiceGain = 1.0f / std::sqrt(static_cast<float>(voices));

    NoiseSource noise(static_cast<uint32_t>(seed));
    // A note's samples depend only on its pitch and length, and its volume scales them (noise
    // aside, which runs on from note to note), so repeated notes of a tune are made once.
    std::map<std::pair<float, double>, std::vector<float>> made;
    std::vector<float> fresh;
    auto render = [&](const NoteToRender& note, float noteVolume, std::vector<float>& samples) {
        const size_t count =
            static_cast<size_t>(std::ceil(envelope.length(static_cast<float>(note.gate)) * rate));
        // Zeroing is needed because the voices add into samples, and fresh still holds the
        // previous noise note.
        samples.assign(count, 0.0f);
        const float gate = static_cast<float>(note.gate);
        for (int v = 0; v < voices; ++v) {
            // Each unison voice has its own filter and phase, since both carry history from sample
            // to sample.
            StateVariableFilter svf(fk, resonance);
            svf.setCutoff(cutoff, sampleRate);
            double phase = 0.0;
            for (size_t i = 0; i < count; ++i) {
                const float t = static_cast<float>(static_cast<double>(i) / rate);
                // Runs from 0 to 1 over the gate and stays at 1 through the release, so glides end
                // when the note is let go. A zero gate counts as already finished.
                const float progress = gate > 0.0f ? std::min(t / gate, 1.0f) : 1.0f;
                float x;
                if (w == Wave::Noise) {
                    x = noise.next();
                } else {
                    double hz = note.frequency * voiceRatio[static_cast<size_t>(v)];
                    // A power makes equal times cover equal musical intervals: 440 Hz with a ratio
                    // of 0.25 is at 220 halfway and at 110 at the end.
                    if (glide != 1.0f) hz *= std::pow(glide, progress);
                    if (vibratoDepth != 0.0f && vibratoRate > 0.0f)
                        hz *= std::exp2(vibratoDepth / 12.0 *
                                        std::sin(2.0 * std::numbers::pi * vibratoRate * t));
                    // The step is capped at half a cycle per sample, the highest pitch the sample
                    // rate can hold. Adding up steps, rather than computing the phase from t,
                    // keeps the wave continuous while the pitch moves; the wrap below keeps it in
                    // the 0 to 1 range waveSample needs.
                    const double dt = std::min(hz / rate, 0.5);
                    x = waveSample(w, phase, dt);
                    phase += dt;
                    phase -= std::floor(phase);
                }
                if (fk != FilterKind::None) {
                    if (cutoffGlide != 1.0f)
                        svf.setCutoff(cutoff * std::pow(cutoffGlide, progress), sampleRate);
                    x = svf.process(x);
                }
                float gain = volume * noteVolume * envelope.level(t, gate);
                // The wobble starts at full level and only dips: a depth of 0.4 moves the gain
                // between 1 and 0.6.
                if (tremoloDepth > 0.0f && tremoloRate > 0.0f)
                    gain *= 1.0f - tremoloDepth * (0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> *
                                                                          tremoloRate * t));
                if (voices > 1) gain *= voiceGain;
                samples[i] += gain * x;
            }
        }
    };

    // With an echo the layer is made on its own first, then echoed into `out`.
    std::vector<float> own;
    std::vector<float>& target = hasEcho() ? own : out;
    // own is as long as out, so an echo running past the end is cut off. Without an echo the notes
    // go straight into out, on top of what it already holds.
    if (hasEcho()) own.assign(out.size(), 0.0f);
    for (const NoteToRender& note : toRender) {
        const std::vector<float>* samples = &fresh;
        float scale = 1.0f;
        // Noise gets its volume inside render, so scale stays 1 and the volume is not applied
        // twice.
        if (w == Wave::Noise) {
            render(note, note.volume, fresh);
        } else {
            auto key = std::make_pair(note.frequency, note.gate);
            auto it = made.find(key);
            if (it == made.end()) {
                it = made.emplace(key, std::vector<float>()).first;
                render(note, 1.0f, it->second);
            }
            samples = &it->second;
            scale = note.volume;
        }
        const size_t first = static_cast<size_t>(std::llround(note.start * rate));
        // Checking first against the size keeps the unsigned subtraction from wrapping. With 1000
        // samples of room, a 300-sample note starting at 900 adds 100, and one starting at 1000 or
        // later adds none.
        const size_t n = first < target.size() ? std::min(samples->size(), target.size() - first) : 0;
        for (size_t i = 0; i < n; ++i)
            target[first + i] += scale * (*samples)[i];
    }
    if (!hasEcho()) return;

    // echo[n] = own[n - d] + feedback * echo[n - d]: each repeat the one before, quieter.
    const size_t d = std::max<size_t>(1, static_cast<size_t>(std::llround(echoDelay * rate)));
    std::vector<float> echo(own.size(), 0.0f);
    // Running forwards lets each repeat feed the next. With d = 4 and feedback 0.5, a single 1 at
    // own[0] gives 1 at echo[4], 0.5 at echo[8] and 0.25 at echo[12]; the first d samples stay 0.
    for (size_t i = d; i < own.size(); ++i)
        echo[i] = own[i - d] + echoFeedback * echo[i - d];
    for (size_t i = 0; i < own.size(); ++i)
        out[i] += own[i] + echoMix * echo[i];
}

} // namespace engine
