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
    for (size_t i = 0; i < layers.size(); ++i)
        if (std::string p = layers[i].problem(); !p.empty()) return "layer " + std::to_string(i) + ": " + p;
    // Wrapped tails may run past the length, but not without end.
    if (mixEnd(*this) > kMaxSeconds * (wrap ? 2.0 : 1.0))
        return "the layers run past " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    return {};
}

std::vector<float> SoundRecipe::render() const {
    SoundRendering r(*this);
    while (!r.step()) {
    }
    return r.take();
}

SoundRendering::SoundRendering(const SoundRecipe& recipe) : recipe_(recipe) {
    if (!recipe_.problem().empty()) {
        done_ = true;
        return;
    }
    const double rate = recipe_.sampleRate;
    const double mixed = mixEnd(recipe_);
    frames_ = static_cast<size_t>(std::ceil((recipe_.length > 0.0f ? recipe_.length : mixed) * rate));
    mix_.assign(std::max(frames_, static_cast<size_t>(std::ceil(mixed * rate))), 0.0f);
    if (recipe_.reverb.active()) send_.assign(mix_.size(), 0.0f);
}

bool SoundRendering::step() {
    if (done_) return true;
    const SoundRecipe& r = recipe_;
    if (nextLayer_ < r.layers.size()) {
        const SoundLayer& l = r.layers[nextLayer_++];
        if (!r.reverb.active()) {
            l.mixInto(mix_, r.sampleRate, secondsPerBeat(r.tempo));
        } else {
            // Each layer is made on its own, goes into the mix and, at its send level, into the reverb.
            layer_.assign(mix_.size(), 0.0f);
            l.mixInto(layer_, r.sampleRate, secondsPerBeat(r.tempo));
            for (size_t i = 0; i < mix_.size(); ++i) {
                mix_[i] += layer_[i];
                send_[i] += l.reverbSend * layer_[i];
            }
        }
        // The reverb and the last touches are steps of their own.
        return false;
    }
    if (r.reverb.active() && !reverbDone_) {
        reverbDone_ = true;
        layer_.clear();
        layer_.shrink_to_fit();
        const std::vector<float> wet = r.reverb.process(send_, r.sampleRate);
        for (size_t i = 0; i < mix_.size(); ++i)
            mix_[i] += wet[i];
        send_.clear();
        send_.shrink_to_fit();
        return false;
    }

    if (r.wrap && frames_ > 0)
        for (size_t i = frames_; i < mix_.size(); ++i)
            mix_[i % frames_] += mix_[i];
    mix_.resize(frames_);

    float scale = r.gain;
    if (r.peak > 0.0f) {
        float loudest = 0.0f;
        for (float s : mix_)
            loudest = std::max(loudest, std::fabs(s));
        if (loudest > 0.0f) scale *= r.peak / loudest;
    }
    for (float& s : mix_)
        s = std::clamp(s * scale, -1.0f, 1.0f);
    done_ = true;
    return true;
}

std::vector<float> SoundRendering::take() {
    if (!done_) return {};
    return std::move(mix_);
}

} // namespace engine
