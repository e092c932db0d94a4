/*
 * Checks a sound recipe and renders it to mono samples. render() goes on only when problem() finds
 * nothing, then mixes the layers, adds the reverb, folds or cuts the result to the clip's length
 * and sets the level last. Both methods take the end of the sound from mixEnd(), so the duration
 * that was checked is also the one that sizes the buffer.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SoundRecipe::describe(Fields& f) {
    f.field("sampleRate", sampleRate);
    f.field("length", length);
    f.field("wrap", wrap);
    f.field("tempo", tempo);
    f.field("peak", peak);
    f.field("gain", gain);
    f.field("layers", layers);
    f.field("reverb", reverb);
}

namespace {

// Without a tempo the factor is 1, so times in seconds pass through unchanged; a tempo of 120
// gives 0.5.
double secondsPerBeat(float tempo) {
    return tempo > 0.0f ? 60.0 / tempo : 1.0;
}

double mixEnd(const SoundRecipe& r) {
    double end = 0.0;
    for (const SoundLayer& l : r.layers)
        end = std::max(end, l.end(secondsPerBeat(r.tempo)));
    if (r.reverb.active()) end += r.reverb.decay;
    return end;
}

} // namespace

std::string SoundRecipe::problem() const {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return "sampleRate must lie between " + std::to_string(kMinSampleRate) + " and " +
               std::to_string(kMaxSampleRate);
    if (!std::isfinite(length) || length < 0.0f || length > kMaxSeconds)
        return "length must lie between 0 and " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    if (!std::isfinite(tempo) || tempo < 0.0f) return "tempo must not be negative";
    if (!std::isfinite(peak) || peak < 0.0f || peak > 1.0f) return "peak must lie between 0 and 1";
    if (!std::isfinite(gain) || gain < 0.0f) return "gain must not be negative";
    if (wrap && length <= 0.0f) return "wrap needs a length";
    if (layers.empty()) return "a recipe needs at least one layer";
    if (std::string p = reverb.problem(); !p.empty()) return p;
    // The layers, like the tempo and reverb before them, are checked before mixEnd() computes with
    // their values.
    for (size_t i = 0; i < layers.size(); ++i)
        if (std::string p = layers[i].problem(); !p.empty()) return "layer " + std::to_string(i) + ": " + p;
    // Wrapped tails may run past the length, but not without end.
    if (mixEnd(*this) > kMaxSeconds * (wrap ? 2.0 : 1.0))
        return "the layers run past " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    return {};
}

std::vector<float> SoundRecipe::render() const {
    if (!problem().empty()) return {};
    const double rate = sampleRate;
    const double mixed = mixEnd(*this);
    const size_t frames = static_cast<size_t>(std::ceil((length > 0.0f ? length : mixed) * rate));
    // Long enough for both the clip and its tails, so that wrapping has something to fold back. A
    // length of 2 s with sound up to 2.5 s at 44100 Hz gives 88200 frames and a buffer of 110250.
    std::vector<float> mix(std::max(frames, static_cast<size_t>(std::ceil(mixed * rate))), 0.0f);
    if (!reverb.active()) {
        for (const SoundLayer& l : layers)
            l.mixInto(mix, sampleRate, secondsPerBeat(tempo));
    } else {
        // Each layer is made on its own, goes into the mix and, at its send level, into the reverb.
        std::vector<float> send(mix.size(), 0.0f);
        std::vector<float> layer;
        for (const SoundLayer& l : layers) {
            // Zeroed for each layer, or the one before would be heard and sent to the reverb
            // again.
            layer.assign(mix.size(), 0.0f);
            l.mixInto(layer, sampleRate, secondsPerBeat(tempo));
            for (size_t i = 0; i < mix.size(); ++i) {
                mix[i] += layer[i];
                send[i] += l.reverbSend * layer[i];
            }
        }
        const std::vector<float> wet = reverb.process(send, sampleRate);
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += wet[i];
    }

    // Reads start at `frames` and writes stay below it, so no sample is folded twice. With 88200
    // frames, sample 88200 lands on 0, and a tail longer than the clip goes round again.
    if (wrap && frames > 0)
        for (size_t i = frames; i < mix.size(); ++i)
            mix[i % frames] += mix[i];
    mix.resize(frames);

    float scale = gain;
    // Measured after the fold, because tails added onto the start can raise the peak. A loudest
    // sample of 0.5 with `peak` 0.8 and `gain` 1 gives a scale of 1.6; a silent mix skips the
    // division by zero.
    if (peak > 0.0f) {
        float loudest = 0.0f;
        for (float s : mix)
            loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0.0f) scale *= peak / loudest;
    }
    for (float& s : mix)
        s = std::clamp(s * scale, -1.0f, 1.0f);
    return mix;
}

} // namespace engine
