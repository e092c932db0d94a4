#pragma once
// How a clip is synthesised: layers of tones, chirps, noise and note sequences, mixed together.
// Sound recipes are the "fields" of an AudioClip asset file (docs/audio.md).
#include "engine/audio/SoundLayer.h"
#include "engine/audio/SoundReverb.h"

#include <cstddef>
#include <memory>
#include <span>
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
    // The loudest sample of the mix before `peak` and `gain`, as measured (measureMixPeak, which
    // `zorvek-author sounds` prints); 0 when not known. With it, a clip with a `peak` has its
    // level before its end is made, so it can be heard while it is made.
    float mixPeak = 0.0f;
    std::vector<SoundLayer> layers;
    // The room the layers sound in (none unless its mix is above 0); its tail lengthens the clip
    // like a release does.
    SoundReverb reverb;

    void describe(Fields& f);

    // A message naming the first bad value, or empty when the recipe can be rendered.
    std::string problem() const;
    // Mono samples in [-1, 1]; empty when problem() is not empty.
    std::vector<float> render() const;
    // Frames of the finished clip (0 for a bad recipe).
    size_t frames() const;
    // Whether the clip is made in time order, a piece after another that is final as soon as it is
    // made (SoundRendering::Mode::Pieces): a clip of at least kPiecesFromSeconds whose level is known
    // before its end is made (no `peak`, or a `mixPeak`) and whose wrapped tail fits in its length.
    bool madeInPieces() const;
    // The loudest sample of the whole mix before `peak` and `gain` (makes the whole clip).
    float measureMixPeak() const;

    // Clips this long or longer (the music) are made, and played, in pieces.
    static constexpr double kPiecesFromSeconds = 30.0;
};

// A recipe's samples (SoundRecipe::render) made a step at a time, so the work can be spread over
// frames or stopped between steps. Each step makes a stretch of kStepFrames frames of every layer
// and the reverb; the last touches are a step of their own. Keeps its own copy of the recipe.
//
// Whole: the clip as one, its loudest sample scaled to `peak` once everything is made and a
// wrapped loop's tail folded into its start. Pieces: each step ends with final samples of the
// clip in time order (piece()), scaled by the recipe's known level; a wrapped loop's tail is
// made first, from a stretch before the end long enough for the echoes and the reverb of what
// came before it to have died away (kWarmUpDecays).
class SoundRendering {
public:
    enum class Mode { Whole, Pieces };
    static constexpr size_t kStepFrames = 2048;
    // How far before the end a wrapped tail is begun: the reverb's decay (60 dB) and the echoes'
    // fall to 60 dB, each this many times.
    static constexpr double kWarmUpDecays = 2.0;

    // In the recipe's own mode (Pieces when recipe.madeInPieces(), else Whole).
    explicit SoundRendering(const SoundRecipe& recipe);
    SoundRendering(const SoundRecipe& recipe, Mode mode);
    ~SoundRendering();

    Mode mode() const { return mode_; }
    // Frames of the finished clip.
    size_t frames() const { return frames_; }
    // Does the next step; true once the samples are complete.
    bool step();
    bool done() const { return done_; }
    // Pieces: the final samples the last step made, from frame pieceStart() of the clip (empty
    // while a wrapped tail is made).
    std::span<const float> piece() const { return piece_; }
    size_t pieceStart() const { return pieceStart_; }
    // Whole: the finished samples (empty before the last step, or for a bad recipe).
    std::vector<float> take();
    // Whole: the loudest sample of the finished mix before `peak` and `gain`.
    float mixPeak() const { return mixPeak_; }

private:
    struct Mixer;
    SoundRecipe recipe_;
    Mode mode_;
    size_t frames_ = 0;
    bool done_ = false;
    // Whole: the mix, made to its end (past `frames_` when a wrapped tail runs on).
    std::vector<float> mix_;
    size_t made_ = 0;
    float mixPeak_ = 0.0f;
    // Pieces: the level, the wrapped tail to add to the start, and the stretch the last step made.
    float scale_ = 1.0f;
    std::vector<float> tail_;
    size_t tailStart_ = 0; // first frame the tail's mixer makes
    std::unique_ptr<Mixer> tailMixer_;
    bool tailPrepared_ = false;
    std::vector<float> piece_;
    size_t pieceStart_ = 0;
    std::unique_ptr<Mixer> mixer_;
};

} // namespace engine
