/*
 * Checks a sound recipe, works out how long it lasts and renders it to mono samples, either as one
 * whole clip or in consecutive pieces. SoundRendering does the work: its constructor sizes the
 * buffers and each step() pulls one stretch from a Mixer, which sums the layer streams and the
 * reverb. In whole mode the buffer is folded, scaled and handed over by take() after the last
 * step. In piece mode each step leaves its output in piece(), and a loop's overhanging tail is
 * made first, so early steps may yield nothing.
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
    f.field("mixPeak", mixPeak);
    f.field("layers", layers);
    f.field("reverb", reverb);
}

namespace {

// At tempo 120 a beat lasts 0.5 s; a tempo of 0 gives 1.0, so note times then count as seconds.
double secondsPerBeat(float tempo) {
    return tempo > 0.0f ? 60.0 / tempo : 1.0;
}

double mixEnd(const SoundRecipe& r) {
    double end = 0.0;
    for (const SoundLayer& l : r.layers)
        end = std::max(end, l.end(secondsPerBeat(r.tempo)));
    // The reverb rings on after the last layer ends, so layers ending at 3 s with a 2 s decay make
    // a mix of 5 s.
    if (r.reverb.active()) end += r.reverb.decay;
    return end;
}

} // namespace

std::string SoundRecipe::problem() const {
    if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate)
        return "sampleRate must lie between " + std::to_string(kMinSampleRate) + " and " +
               std::to_string(kMaxSampleRate);
    // NaN fails every comparison, so the range tests alone would let it through; hence isfinite
    // first.
    if (!std::isfinite(length) || length < 0.0f || length > kMaxSeconds)
        return "length must lie between 0 and " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    if (!std::isfinite(tempo) || tempo < 0.0f) return "tempo must not be negative";
    if (!std::isfinite(peak) || peak < 0.0f || peak > 1.0f) return "peak must lie between 0 and 1";
    if (!std::isfinite(gain) || gain < 0.0f) return "gain must not be negative";
    if (!std::isfinite(mixPeak) || mixPeak < 0.0f) return "mixPeak must not be negative";
    if (wrap && length <= 0.0f) return "wrap needs a length";
    if (layers.empty()) return "a recipe needs at least one layer";
    // The reverb and the layers are checked before mixEnd() is called below, since it computes
    // with their values.
    if (std::string p = reverb.problem(); !p.empty()) return p;
    for (size_t i = 0; i < layers.size(); ++i)
        if (std::string p = layers[i].problem(); !p.empty()) return "layer " + std::to_string(i) + ": " + p;
    // Wrapped tails may run past the length, but not without end.
    if (mixEnd(*this) > kMaxSeconds * (wrap ? 2.0 : 1.0))
        return "the layers run past " + std::to_string(static_cast<int>(kMaxSeconds)) + " seconds";
    return {};
}

// Pieces are collected after every step, including the one that finishes; steps that only prepare
// a loop's tail add an empty piece.
std::vector<float> SoundRecipe::render() const {
    SoundRendering r(*this);
    if (r.mode() == SoundRendering::Mode::Whole) {
        while (!r.step()) {
        }
        return r.take();
    }
    std::vector<float> out;
    out.reserve(r.frames());
    while (!r.done()) {
        r.step();
        out.insert(out.end(), r.piece().begin(), r.piece().end());
    }
    return out;
}

namespace {

// Rounds up so that a partial last frame is kept: 0.1001 s at 44100 Hz is 4414.41, giving 4415
// frames.
size_t framesOf(double seconds, int sampleRate) {
    return static_cast<size_t>(std::ceil(seconds * sampleRate));
}

} // namespace

// Zero means the recipe is invalid; without a set length the clip runs to the end of the mix,
// reverb included.
size_t SoundRecipe::frames() const {
    if (!problem().empty()) return 0;
    return framesOf(length > 0.0f ? length : mixEnd(*this), sampleRate);
}

bool SoundRecipe::madeInPieces() const {
    const size_t n = frames();
    if (n == 0 || static_cast<double>(n) < kPiecesFromSeconds * sampleRate) return false;
    // Scaling to a peak needs the loudest sample of the whole mix, so pieces are possible only if
    // mixPeak already supplies it.
    if (peak > 0.0f && mixPeak <= 0.0f) return false;
    // The piecewise path adds the tail onto the loop's start once, so the tail may be no longer
    // than the loop: a 10 s loop whose mix ends at 25 s must be made whole.
    return !wrap || framesOf(mixEnd(*this), sampleRate) <= 2 * n;
}

// Forces whole mode, as the peak is known only once everything is mixed; the value is taken before
// gain and scaling, which is what the constructor divides by.
float SoundRecipe::measureMixPeak() const {
    SoundRendering r(*this, SoundRendering::Mode::Whole);
    while (!r.step()) {
    }
    return r.mixPeak();
}

// The layers and the reverb, a stretch at a time from a given frame on.
struct SoundRendering::Mixer {
    Mixer(const SoundRecipe& recipe, size_t from) : r(recipe) {
        for (const SoundLayer& l : r.layers)
            layers.push_back(
                std::make_unique<SoundLayerStream>(l, r.sampleRate, secondsPerBeat(r.tempo), from));
        if (r.reverb.active()) reverb = std::make_unique<SoundReverbStream>(r.reverb, r.sampleRate);
    }

    // Makes the notes already sounding at the first frame, about `budget` samples per call; true once done.
    bool prepare(size_t budget) {
        for (auto& l : layers)
            if (!l->prepare(budget)) return false;
        return true;
    }

    // Adds the next `count` frames of the mix into `out`.
    void mix(float* out, size_t count) {
        // Without a reverb no per-layer copy is needed, so layers add straight into `out`, which
        // the caller must have zeroed.
        if (!reverb) {
            for (auto& l : layers)
                l->mixInto(out, count);
            return;
        }
        // Each layer is made on its own, goes into the mix and, at its send level, into the reverb.
        send.assign(count, 0.0f);
        for (size_t k = 0; k < layers.size(); ++k) {
            // Cleared for each layer because mixInto() adds; otherwise the previous layer would be
            // heard again.
            layer.assign(count, 0.0f);
            layers[k]->mixInto(layer.data(), count);
            // Relies on the streams being in the same order as the recipe's layers.
            const float amount = r.layers[k].reverbSend;
            for (size_t i = 0; i < count; ++i) {
                out[i] += layer[i];
                send[i] += amount * layer[i];
            }
        }
        wet.resize(count);
        reverb->process(send.data(), wet.data(), count);
        for (size_t i = 0; i < count; ++i)
            out[i] += wet[i];
    }

    // A reference, so the recipe must outlive the mixer; SoundRendering passes its own recipe_
    // member.
    const SoundRecipe& r;
    std::vector<std::unique_ptr<SoundLayerStream>> layers;
    std::unique_ptr<SoundReverbStream> reverb;
    std::vector<float> layer, send, wet;
};

SoundRendering::SoundRendering(const SoundRecipe& recipe)
    : SoundRendering(recipe, recipe.madeInPieces() ? Mode::Pieces : Mode::Whole) {}

SoundRendering::SoundRendering(const SoundRecipe& recipe, Mode mode) : recipe_(recipe), mode_(mode) {
    if (!recipe_.problem().empty()) {
        done_ = true;
        return;
    }
    const SoundRecipe& r = recipe_;
    frames_ = r.frames();
    // Covers the longer of clip and mix, so sound past the set length is still available for
    // wrapping.
    const size_t mixed = std::max(frames_, framesOf(mixEnd(r), r.sampleRate));
    mixer_ = std::make_unique<Mixer>(recipe_, 0);
    if (mode_ == Mode::Whole) {
        mix_.assign(mixed, 0.0f);
        return;
    }
    scale_ = r.gain;
    // With peak 0.8 and mixPeak 2.0 the gain is multiplied by 0.4.
    if (r.peak > 0.0f && r.mixPeak > 0.0f) scale_ *= r.peak / r.mixPeak;
    if (r.wrap && mixed > frames_) {
        // What sounds past the end of a loop is heard at its start: made first.
        double warmUp = r.reverb.active() ? r.reverb.decay : 0.0;
        double echo = 0.0;
        for (const SoundLayer& l : r.layers)
            echo = std::max(echo, l.echoLength());
        warmUp = kWarmUpDecays * (warmUp + echo);
        // The min keeps the unsigned subtraction from going below zero: a 30 s loop with a 5 s
        // warm-up starts at 25 s, with a 40 s one at 0.
        tailStart_ = frames_ - std::min(frames_, framesOf(warmUp, r.sampleRate));
        tailMixer_ = std::make_unique<Mixer>(recipe_, tailStart_);
        tail_.assign(mixed - frames_, 0.0f);
        made_ = tailStart_;
    }
}

// Defined here, where Mixer is a complete type, as its unique_ptr members need in order to delete
// it.
SoundRendering::~SoundRendering() = default;

bool SoundRendering::step() {
    if (done_) return true;
    const SoundRecipe& r = recipe_;
    if (mode_ == Mode::Whole) {
        if (made_ < mix_.size()) {
            const size_t n = std::min(kStepFrames, mix_.size() - made_);
            mixer_->mix(mix_.data() + made_, n);
            made_ += n;
            // The last touches are a step of their own.
            return false;
        }
        if (r.wrap && frames_ > 0)
            for (size_t i = frames_; i < mix_.size(); ++i)
                mix_[i % frames_] += mix_[i];
        // Cuts the folded tail or, without wrap, whatever sounds past the length, so neither
        // counts towards the peak below.
        mix_.resize(frames_);
        mixer_.reset();

        float scale = r.gain;
        for (float s : mix_)
            mixPeak_ = std::max(mixPeak_, std::fabs(s));
        // A silent mix has a peak of 0 and skips this division.
        if (r.peak > 0.0f && mixPeak_ > 0.0f) scale *= r.peak / mixPeak_;
        for (float& s : mix_)
            s = std::clamp(s * scale, -1.0f, 1.0f);
        done_ = true;
        return true;
    }

    if (tailMixer_ && !tailPrepared_) {
        // The notes already sounding where the tail's stretch begins, a step's worth at a time.
        tailPrepared_ = tailMixer_->prepare(kStepFrames);
        return false;
    }
    if (tailMixer_) {
        // The wrapped tail: the stretch before the end only lets the echoes and the reverb build up.
        const size_t end = frames_ + tail_.size();
        const size_t n = std::min(kStepFrames, end - made_);
        piece_.assign(n, 0.0f);
        tailMixer_->mix(piece_.data(), n);
        // Frames before the loop's end are warm-up and are dropped; the main mixer makes them
        // again for output.
        for (size_t i = 0; i < n; ++i)
            if (made_ + i >= frames_) tail_[made_ + i - frames_] = piece_[i];
        made_ += n;
        // Emptied so that a caller collecting pieces does not take tail frames for output.
        piece_.clear();
        if (made_ == end) {
            tailMixer_.reset();
            // made_ counted the tail's position until now; the output starts from frame 0 with its
            // own mixer.
            made_ = 0;
        }
        return false;
    }
    const size_t n = std::min(kStepFrames, frames_ - made_);
    piece_.assign(n, 0.0f);
    mixer_->mix(piece_.data(), n);
    for (size_t i = 0; i < n; ++i) {
        float s = piece_[i];
        // tail_ is empty when nothing wraps, so this then adds nothing.
        if (made_ + i < tail_.size()) s += tail_[made_ + i];
        piece_[i] = std::clamp(s * scale_, -1.0f, 1.0f);
    }
    pieceStart_ = made_;
    made_ += n;
    if (made_ == frames_) {
        done_ = true;
        mixer_.reset();
        tail_ = {};
    }
    // The call that returns true also leaves the last piece, so read piece() before stopping.
    return done_;
}

// Gives samples only after a finished whole rendering, and moves them out, so a second call
// returns nothing.
std::vector<float> SoundRendering::take() {
    if (!done_ || mode_ != Mode::Whole) return {};
    return std::move(mix_);
}

} // namespace engine
