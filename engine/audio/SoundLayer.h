#pragma once
// One voice of a sound recipe: a waveform (or noise) with an envelope, an optional pitch glide,
// filter, vibrato and tremolo, unison voices and an echo. It sounds once, from `start` for `duration`
// seconds, or once for every note of `notes`, so a short melody or a drum pattern is one layer.
#include "engine/audio/SoundEnvelope.h"
#include "engine/audio/SoundNote.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Fields;

struct SoundLayer {
    // "sine", "square", "triangle", "saw" or "noise" (white noise; shape it with the filter).
    std::string wave = "sine";
    // Hertz at the start of the sound; ignored by noise and by notes, which bring their own pitch.
    float frequency = 440.0f;
    // Hertz at the end of the gate (a chirp or a drop); 0 keeps the pitch. With notes, every
    // note glides by the same ratio frequencyEnd / frequency.
    float frequencyEnd = 0.0f;
    // Seconds from the start of the clip.
    float start = 0.0f;
    // Seconds the sound is held before its release (without notes).
    float duration = 0.5f;
    // Linear gain of the layer.
    float volume = 1.0f;
    SoundEnvelope envelope;
    // "none", "lowpass", "highpass" or "bandpass" (a resonant state-variable filter).
    std::string filter = "none";
    // Filter corner or centre in hertz at the start, and at the end of the gate (0 keeps it).
    float cutoff = 1000.0f;
    float cutoffEnd = 0.0f;
    // Filter quality: 0.707 is flat, higher rings at the cutoff.
    float resonance = 0.707f;
    // Pitch wobble: cycles per second and depth in semitones.
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;
    // Loudness wobble: cycles per second and depth, 0 to 1.
    float tremoloRate = 0.0f;
    float tremoloDepth = 0.0f;
    // Voices per note, spread evenly over `detune` cents around its pitch: a wider, warmer tone
    // (pads, strings). 1 is a single voice; noise ignores it.
    int unison = 1;
    float detune = 0.0f;
    // An echo of the layer: repeats `echoDelay` seconds apart, each `echoFeedback` times the one
    // before, heard at `echoMix` beside the layer itself. 0 delay or mix: no echo.
    float echoDelay = 0.0f;
    float echoFeedback = 0.0f;
    float echoMix = 0.0f;
    // How much of the layer goes into the recipe's reverb, 0 to 1.
    float reverbSend = 1.0f;
    // Seed of the noise, so a recipe always sounds the same.
    int seed = 1;
    // When not empty, the layer sounds once per note, `start` seconds into the clip.
    std::vector<SoundNote> notes;

    void describe(Fields& f);

    // A message naming the first bad value, or empty when the layer can be rendered.
    std::string problem() const;
    // Seconds from the start of the clip to the end of the layer's last release and echo.
    double end(double secondsPerBeat) const;
    // Adds the layer, with its echo, into `out` (mono, long enough to hold end() seconds).
    void mixInto(std::vector<float>& out, int sampleRate, double secondsPerBeat) const;
    bool hasEcho() const { return echoDelay > 0.0f && echoMix > 0.0f; }
    // Seconds for the echo to fall 60 dB below the sound (0 without an echo).
    double echoLength() const;

    static constexpr int kMaxUnison = 8;
    static constexpr float kMaxEchoFeedback = 0.9f;
};

// A layer's samples made in time order, a stretch at a time: the sound of SoundLayer::mixInto
// for a clip that is heard while it is being made. Each stretch makes only its own frames of the
// notes sounding in it, so its work is bounded by its length and the notes at once.
class SoundLayerStream {
public:
    // Starts at frame `from`: notes begun before it are heard from there on; the echo of what
    // sounded before it is not (start early enough for it to have died away).
    SoundLayerStream(const SoundLayer& layer, int sampleRate, double secondsPerBeat, size_t from = 0);
    ~SoundLayerStream();
    SoundLayerStream(const SoundLayerStream&) = delete;
    SoundLayerStream& operator=(const SoundLayerStream&) = delete;

    // Adds the next `count` frames of the layer, with its echo, into out[0, count).
    void mixInto(float* out, size_t count);
    // A stream that starts late: makes, about `budget` samples per call, the notes already
    // sounding at its first frame up to it, so no one call does it all. True once done (or
    // nothing was to be done); mixInto() does what is left.
    bool prepare(size_t budget);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
