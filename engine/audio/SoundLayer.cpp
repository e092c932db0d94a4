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
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    uint32_t state() const { return state_; }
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
        for (const SoundNote& n : notes)
            last = std::max(last, start + (n.time + static_cast<double>(n.length)) * secondsPerBeat +
                                      envelope.release);
    }
    return last + echoLength();
}

double SoundLayer::echoLength() const {
    return hasEcho() ? static_cast<double>(echoDelay) * echoRepeats(echoFeedback) : 0.0;
}

void SoundLayer::mixInto(std::vector<float>& out, int sampleRate, double secondsPerBeat) const {
    SoundLayerStream(*this, sampleRate, secondsPerBeat).mixInto(out.data(), out.size());
}

// Where the making of one note has got to: each voice's filter and phase, the noise, the samples done.
struct NoteState {
    std::vector<StateVariableFilter> filters;
    std::vector<double> phases;
    NoiseSource noise{1};
    size_t done = 0;
};

struct SoundLayerStream::Impl {
    Impl(const SoundLayer& l, int sampleRate, double secondsPerBeat, size_t from);
    // Adds samples [state.done, upTo) of a note, `noteVolume` included, into out[0, upTo - done).
    void render(const NoteToRender& note, float noteVolume, NoteState& state, size_t upTo, float* out);
    NoteState fresh(uint32_t noiseState) const;
    // Notes that start before frame `end` begin to sound.
    void startNotes(size_t end);

    SoundLayer layer;
    Wave w;
    FilterKind fk;
    float glide, cutoffGlide;
    int sampleRate;
    double rate;
    int voices;
    std::vector<double> voiceRatio;
    float voiceGain;

    std::vector<NoteToRender> notes; // as listed
    std::vector<size_t> firstFrame;  // of each note
    std::vector<size_t> frameCount;  // of each note, release included
    std::vector<uint32_t> noiseAt;   // the noise's state where each note starts
    std::vector<size_t> order;       // notes by their first frame, ties as listed
    size_t nextNote = 0;             // in `order`

    // A note's samples depend only on its pitch and length, and its volume scales them (noise
    // aside, which runs on from note to note), so repeated notes of a tune are made once, as far
    // as the note furthest along needs them, and kept until the last of them has ended.
    struct Made {
        std::vector<float> samples;
        NoteState state;
        int users = 0;  // notes that sound it and have not ended
        int future = 0; // notes that will sound it and have not started
    };
    std::map<std::pair<float, double>, Made> made;
    struct Sounding {
        size_t note;
        Made* made = nullptr; // tonal notes
        NoteState own;        // noise notes
    };
    std::vector<Sounding> sounding; // in the order they started
    std::vector<float> noise, own;
    size_t from, at;
    // Whether note k is heard at all from the stream's first frame on.
    bool heard(size_t k) const { return frameCount[k] > 0 && firstFrame[k] + frameCount[k] > from; }

    // The echo: the last `delay` frames of the layer's own sound and of the echo, as a ring.
    size_t delay = 0;
    std::vector<float> ownRing, echoRing;
    size_t ring = 0;
};

SoundLayerStream::Impl::Impl(const SoundLayer& l, int sampleRate_, double secondsPerBeat, size_t from_)
    : layer(l), w(parseName<Wave>(l.wave, kWaveNames)), fk(parseName<FilterKind>(l.filter, kFilterNames)),
      glide(l.frequencyEnd > 0.0f && l.frequency > 0.0f ? l.frequencyEnd / l.frequency : 1.0f),
      cutoffGlide(l.cutoffEnd > 0.0f ? l.cutoffEnd / l.cutoff : 1.0f), sampleRate(sampleRate_),
      rate(sampleRate_), from(from_), at(from_) {
    if (l.notes.empty()) {
        notes.push_back({l.start, l.duration, l.frequency, 1.0f});
    } else {
        for (const SoundNote& n : l.notes) {
            const float hz = n.pitch.empty() ? n.frequency : SoundNote::frequencyOf(n.pitch);
            notes.push_back({l.start + n.time * secondsPerBeat, n.length * secondsPerBeat, hz, n.volume});
        }
    }
    NoiseSource noiseRun(static_cast<uint32_t>(l.seed));
    for (const NoteToRender& note : notes) {
        firstFrame.push_back(static_cast<size_t>(std::llround(note.start * rate)));
        frameCount.push_back(
            static_cast<size_t>(std::ceil(l.envelope.length(static_cast<float>(note.gate)) * rate)));
        if (w != Wave::Noise) continue;
        // Noise runs on from note to note as they are listed.
        noiseAt.push_back(noiseRun.state());
        for (size_t i = 0; i < frameCount.back(); ++i)
            noiseRun.next();
    }
    order.resize(notes.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return firstFrame[a] < firstFrame[b]; });
    if (w != Wave::Noise)
        for (size_t k = 0; k < notes.size(); ++k)
            if (heard(k)) ++made[{notes[k].frequency, notes[k].gate}].future;

    // Unison voices: pitch ratios spread evenly over the detune, at a gain that keeps the
    // loudness of one voice.
    voices = w == Wave::Noise ? 1 : std::clamp(l.unison, 1, SoundLayer::kMaxUnison);
    voiceRatio.assign(static_cast<size_t>(voices), 1.0);
    for (int v = 0; v < voices && voices > 1; ++v) {
        const double cents = l.detune * (static_cast<double>(v) / (voices - 1) - 0.5);
        voiceRatio[static_cast<size_t>(v)] = std::exp2(cents / 1200.0);
    }
    voiceGain = 1.0f / std::sqrt(static_cast<float>(voices));

    if (l.hasEcho()) {
        delay = std::max<size_t>(1, static_cast<size_t>(std::llround(l.echoDelay * rate)));
        ownRing.assign(delay, 0.0f);
        echoRing.assign(delay, 0.0f);
    }
}

NoteState SoundLayerStream::Impl::fresh(uint32_t noiseState) const {
    NoteState s;
    s.filters.assign(static_cast<size_t>(voices), StateVariableFilter(fk, layer.resonance));
    for (StateVariableFilter& f : s.filters)
        f.setCutoff(layer.cutoff, sampleRate);
    s.phases.assign(static_cast<size_t>(voices), 0.0);
    s.noise = NoiseSource(noiseState);
    return s;
}

void SoundLayerStream::Impl::render(const NoteToRender& note, float noteVolume, NoteState& state, size_t upTo,
                                    float* out) {
    const SoundLayer& l = layer;
    const float gate = static_cast<float>(note.gate);
    for (int v = 0; v < voices; ++v) {
        StateVariableFilter& svf = state.filters[static_cast<size_t>(v)];
        double& phase = state.phases[static_cast<size_t>(v)];
        for (size_t i = state.done; i < upTo; ++i) {
            const float t = static_cast<float>(static_cast<double>(i) / rate);
            const float progress = gate > 0.0f ? std::min(t / gate, 1.0f) : 1.0f;
            float x;
            if (w == Wave::Noise) {
                x = state.noise.next();
            } else {
                double hz = note.frequency * voiceRatio[static_cast<size_t>(v)];
                if (glide != 1.0f) hz *= std::pow(glide, progress);
                if (l.vibratoDepth != 0.0f && l.vibratoRate > 0.0f)
                    hz *= std::exp2(l.vibratoDepth / 12.0 *
                                    std::sin(2.0 * std::numbers::pi * l.vibratoRate * t));
                const double dt = std::min(hz / rate, 0.5);
                x = waveSample(w, phase, dt);
                phase += dt;
                phase -= std::floor(phase);
            }
            if (fk != FilterKind::None) {
                if (cutoffGlide != 1.0f)
                    svf.setCutoff(l.cutoff * std::pow(cutoffGlide, progress), sampleRate);
                x = svf.process(x);
            }
            float gain = l.volume * noteVolume * l.envelope.level(t, gate);
            if (l.tremoloDepth > 0.0f && l.tremoloRate > 0.0f)
                gain *=
                    1.0f - l.tremoloDepth *
                               (0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * l.tremoloRate * t));
            if (voices > 1) gain *= voiceGain;
            out[i - state.done] += gain * x;
        }
    }
    state.done = std::max(state.done, upTo);
}

SoundLayerStream::SoundLayerStream(const SoundLayer& layer, int sampleRate, double secondsPerBeat,
                                   size_t from)
    : impl_(std::make_unique<Impl>(layer, sampleRate, secondsPerBeat, from)) {}

SoundLayerStream::~SoundLayerStream() = default;

void SoundLayerStream::Impl::startNotes(size_t end) {
    // Those that ended before the stream's first frame are never heard (noise notes keep their
    // place in the noise all the same).
    for (; nextNote < order.size() && firstFrame[order[nextNote]] < end; ++nextNote) {
        const size_t k = order[nextNote];
        if (!heard(k)) continue;
        Sounding note{k, nullptr, {}};
        if (w == Wave::Noise) {
            note.own = fresh(noiseAt[k]);
        } else {
            Made& m = made[{notes[k].frequency, notes[k].gate}];
            if (m.samples.empty()) {
                m.samples.assign(frameCount[k], 0.0f);
                m.state = fresh(0);
            }
            ++m.users;
            --m.future;
            note.made = &m;
        }
        sounding.push_back(std::move(note));
    }
}

bool SoundLayerStream::prepare(size_t budget) {
    Impl& s = *impl_;
    s.startNotes(s.at);
    size_t left = budget;
    for (Impl::Sounding& n : s.sounding) {
        const size_t first = s.firstFrame[n.note];
        const size_t upTo = std::min(s.at - std::min(s.at, first), s.frameCount[n.note]);
        NoteState& state = n.made ? n.made->state : n.own;
        if (state.done >= upTo) continue;
        if (left == 0) return false;
        const size_t to = std::min(upTo, state.done + left);
        const size_t did = to - state.done;
        if (n.made) {
            s.render(s.notes[n.note], 1.0f, state, to, n.made->samples.data() + state.done);
        } else {
            // Noise before the stream's first frame is made and dropped.
            s.noise.assign(did, 0.0f);
            s.render(s.notes[n.note], s.notes[n.note].volume, state, to, s.noise.data());
        }
        left -= did;
        if (to < upTo) return false;
    }
    return true;
}

void SoundLayerStream::mixInto(float* out, size_t count) {
    Impl& s = *impl_;
    const size_t end = s.at + count;
    s.startNotes(end);

    // With an echo the layer's own sound is gathered first, then echoed into `out`.
    float* target = out;
    if (s.delay) {
        s.own.assign(count, 0.0f);
        target = s.own.data();
    }
    for (Impl::Sounding& n : s.sounding) {
        const size_t first = s.firstFrame[n.note];
        const size_t from = std::max(s.at, first) - first;
        const size_t to = std::min(end - first, s.frameCount[n.note]);
        if (from >= to) continue;
        float* dst = target + (first + from - s.at);
        if (n.made) {
            Impl::Made& m = *n.made;
            // A note further along than the one made so far makes it up to where it is.
            if (m.state.done < to)
                s.render(s.notes[n.note], 1.0f, m.state, to, m.samples.data() + m.state.done);
            const float scale = s.notes[n.note].volume;
            for (size_t i = from; i < to; ++i)
                dst[i - from] += scale * m.samples[i];
        } else {
            // Noise notes are made as they sound; frames before the stream's first are made and dropped.
            if (n.own.done < from) {
                s.noise.assign(from - n.own.done, 0.0f);
                s.render(s.notes[n.note], s.notes[n.note].volume, n.own, from, s.noise.data());
            }
            s.noise.assign(to - from, 0.0f);
            s.render(s.notes[n.note], s.notes[n.note].volume, n.own, to, s.noise.data());
            for (size_t i = 0; i < to - from; ++i)
                dst[i] += 1.0f * s.noise[i];
        }
    }
    // Notes that have ended go; a note's samples go with the last note that sounds them.
    std::erase_if(s.sounding, [&](Impl::Sounding& n) {
        if (s.firstFrame[n.note] + s.frameCount[n.note] > end) return false;
        if (n.made && --n.made->users == 0 && n.made->future == 0)
            s.made.erase({s.notes[n.note].frequency, s.notes[n.note].gate});
        return true;
    });

    if (s.delay) {
        // echo[n] = own[n - d] + feedback * echo[n - d]: each repeat the one before, quieter.
        const SoundLayer& l = s.layer;
        for (size_t i = 0; i < count; ++i) {
            const float dry = s.own[i];
            const float echo = s.ownRing[s.ring] + l.echoFeedback * s.echoRing[s.ring];
            s.ownRing[s.ring] = dry;
            s.echoRing[s.ring] = echo;
            if (++s.ring == s.delay) s.ring = 0;
            out[i] += dry + l.echoMix * echo;
        }
    }
    s.at = end;
}

} // namespace engine
