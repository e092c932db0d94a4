// Synthesis from recipes: pitches, envelopes, waves, glides, noise and filters, note sequences,
// seamless loops and the checks that refuse bad recipes.
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundEnvelope.h"
#include "engine/audio/SoundNote.h"
#include "engine/audio/SoundRecipe.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/RenderedSound.h"

#include <cmath>
#include <gtest/gtest.h>

using engine::SoundEnvelope;
using engine::SoundLayer;
using engine::SoundNote;
using engine::SoundRecipe;
using testsupport::RenderedSound;

namespace {

// Renders the recipe and wraps the samples as one channel at the recipe's own sample rate, so the
// times the tests ask for in seconds fall on the right samples.
RenderedSound rendered(const SoundRecipe& r) {
    return RenderedSound(r.render(), 1, r.sampleRate);
}

// Takes its layer by value, so a caller can go on changing its own copy and build another recipe
// from it. All else in the recipe stays at its default.
SoundRecipe oneLayer(SoundLayer layer) {
    SoundRecipe r;
    r.layers.push_back(std::move(layer));
    return r;
}

// The envelope has no attack, decay or release and sustains at 1, so the layer sounds at full
// level for exactly its duration and what is measured is the wave itself. Layers that play notes
// pass 0 seconds, noise passes 0 hertz.
SoundLayer tone(const char* wave, float hertz, float seconds) {
    SoundLayer l;
    l.wave = wave;
    l.frequency = hertz;
    l.duration = seconds;
    l.envelope = SoundEnvelope{0.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    return l;
}

TEST(SoundNoteTest, NoteNamesGiveEqualTemperedPitches) {
    struct Case {
        const char* name;
        float hertz;
    };
    // An accidental moves the pitch but not the octave number: Cb4 is a semitone below C4, so it
    // equals B3 at 246.942 Hz. C-1 and B9 are the two ends of the accepted range. The tolerance is
    // relative, about a sixth of a cent at every pitch.
    for (Case c : {Case{"A4", 440.0f}, Case{"a4", 440.0f}, Case{"C4", 261.626f}, Case{"A#4", 466.164f},
                   Case{"Bb4", 466.164f}, Case{"E5", 659.255f}, Case{"C-1", 8.176f}, Case{"B9", 15804.3f},
                   Case{"Cb4", 246.942f}})
        EXPECT_NEAR(SoundNote::frequencyOf(c.name), c.hertz, c.hertz * 1e-4f) << c.name;
    // A frequency of 0 is the answer for a text that is not a note name. C10 and C-2 lie just
    // outside the octaves, and spaces are not trimmed.
    for (const char* bad : {"", "H4", "C", "C10", "C#", "Cx4", "C44", "4", "C-2", " C4", "C4 "})
        EXPECT_EQ(SoundNote::frequencyOf(bad), 0.0f) << "'" << bad << "'";
}

TEST(SoundEnvelopeTest, RisesDecaysHoldsAndReleases) {
    // In order: attack, decay, sustain level, release and curve, the times in seconds. A curve of
    // 1 makes each stretch a straight line.
    const SoundEnvelope e{0.1f, 0.2f, 0.5f, 0.4f, 1.0f};
    const float gate = 1.0f;
    struct Case {
        float t;
        float level;
    };
    // The level is 0 before the note and after its release. At 0.2 s the decay from 1 to 0.5 is
    // half done, giving 0.75; at 1.2 s, half of the 0.4 s release from 0.5 has passed, giving
    // 0.25.
    for (Case c :
         {Case{-0.1f, 0.0f}, Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.2f, 0.75f},
          Case{0.3f, 0.5f}, Case{0.9f, 0.5f}, Case{1.2f, 0.25f}, Case{1.4f, 0.0f}, Case{2.0f, 0.0f}})
        EXPECT_NEAR(e.level(c.t, gate), c.level, 1e-5f) << "t " << c.t;
    EXPECT_FLOAT_EQ(e.length(gate), 1.4f);
    // A gate shorter than the attack releases from where the attack got to.
    EXPECT_NEAR(e.level(0.05f + 0.2f, 0.05f), 0.25f, 1e-5f);
    // A steeper curve falls fast, then trails.
    const SoundEnvelope pluck{0.0f, 1.0f, 0.0f, 0.0f, 3.0f};
    // Halfway through the 1 s decay a straight line would be at 0.5; the curve of 3 raises that to
    // the third power, 0.125.
    EXPECT_NEAR(pluck.level(0.5f, 2.0f), 0.125f, 1e-5f);
}

TEST(SoundRecipeTest, WavesHaveTheirPitchLevelAndLength) {
    struct Case {
        const char* wave;
        float rms;         // of amplitude 1
        float fundamental; // amplitude of the first harmonic, of amplitude 1
    };
    // The known values for ideal waves: RMS is 1/√2 for the sine, 1 for the square and 1/√3 for
    // triangle and saw; the first harmonic is 4/π for the square, 8/π² for the triangle and 2/π
    // for the saw.
    for (Case c : {Case{"sine", 0.7071f, 1.0f}, Case{"square", 1.0f, 1.2732f},
                   Case{"triangle", 0.5774f, 0.8106f}, Case{"saw", 0.5774f, 0.6366f}}) {
        SoundRecipe r = oneLayer(tone(c.wave, 220.0f, 1.0f));
        r.layers[0].volume = 0.5f;
        RenderedSound out = rendered(r);
        EXPECT_EQ(out.frames(), 44100u) << c.wave;
        EXPECT_NEAR(out.rms(), 0.5f * c.rms, 0.01f) << c.wave;
        EXPECT_NEAR(out.amplitudeAt(220.0f), 0.5f * c.fundamental, 0.01f) << c.wave;
        EXPECT_NEAR(out.frequency(0, 0.1f, 0.9f), 220.0f, 0.5f) << c.wave;
    }
}

TEST(SoundRecipeTest, BandLimitedEdgesKeepHighNotesClean) {
    // A 3.5 kHz saw or square at 44.1 kHz: a plain edge would fold its 13th harmonic (45.5 kHz)
    // back to 1.4 kHz, at 1/13 of the fundamental, clearly audible.
    for (const char* wave : {"saw", "square"}) {
        RenderedSound out = rendered(oneLayer(tone(wave, 3500.0f, 0.5f)));
        // A plain edge would give a ratio near 1/13, about 0.077, some fifteen times this limit.
        // Dividing by the fundamental lets one limit serve both waves, whose levels differ.
        EXPECT_LT(out.amplitudeAt(13 * 3500.0f - 44100.0f) / out.amplitudeAt(3500.0f), 0.005f) << wave;
    }
}

TEST(SoundRecipeTest, AGlideSweepsFromTheFirstToTheSecondFrequency) {
    SoundLayer chirp = tone("sine", 200.0f, 1.0f);
    chirp.frequencyEnd = 800.0f;
    RenderedSound out = rendered(oneLayer(chirp));
    // The glide follows 200 · 4^t, and a window measures about the pitch at its middle: at 0.025 s
    // that is 207 Hz, not 200. The last window, centred on 0.975 s, gives about 773 Hz by the same
    // rule.
    EXPECT_NEAR(out.frequency(0, 0.0f, 0.05f), 200.0f * std::pow(4.0f, 0.025f), 5.0f);
    EXPECT_NEAR(out.frequency(0, 0.475f, 0.525f), 400.0f, 5.0f)
        << "the sweep is even in pitch: halfway is an octave up";
    EXPECT_NEAR(out.frequency(0, 0.95f, 1.0f), 800.0f * std::pow(4.0f, -0.025f), 10.0f);
}

TEST(SoundRecipeTest, FiltersShapeNoise) {
    struct Case {
        const char* filter;
        float low;  // amplitude ratio at 200 Hz, filtered over white
        float high; // at 12 kHz
    };
    SoundLayer white;
    white.wave = "noise";
    white.duration = 2.0f;
    // The unfiltered noise is the yardstick. The filtered layers are copies of it and keep its
    // seed, so both hold the same noise and their ratio shows the filter alone.
    const RenderedSound raw = rendered(oneLayer(white));
    EXPECT_NEAR(raw.rms(), 0.577f, 0.01f) << "white noise is even in [-1, 1]";
    for (Case c : {Case{"lowpass", 1.0f, 0.0f}, Case{"highpass", 0.0f, 1.0f}}) {
        SoundLayer l = white;
        l.filter = c.filter;
        l.cutoff = 1500.0f;
        const RenderedSound out = rendered(oneLayer(l));
        // Noise bins scatter; average a few neighbours.
        auto band = [](const RenderedSound& s, float hz) {
            float sum = 0.0f;
            // Eleven amplitudes 7 Hz apart, from 35 Hz below to 35 Hz above the asked frequency.
            for (int i = -5; i <= 5; ++i)
                sum += s.amplitudeAt(hz + 7.0f * i);
            return sum;
        };
        // Both probes lie far from the 1500 Hz cutoff, 12 kHz being three octaves above it, so the
        // ratios come near to 1 and 0 whatever the exact shape of the slope around the cutoff.
        EXPECT_NEAR(band(out, 200.0f) / band(raw, 200.0f), c.low, 0.15f) << c.filter;
        EXPECT_NEAR(band(out, 12000.0f) / band(raw, 12000.0f), c.high, 0.15f) << c.filter;
    }
    SoundLayer narrow = white;
    narrow.filter = "bandpass";
    narrow.cutoff = 1000.0f;
    narrow.resonance = 8.0f;
    const RenderedSound out = rendered(oneLayer(narrow));
    EXPECT_GT(out.amplitudeAt(1000.0f), 4.0f * out.amplitudeAt(3000.0f));
    EXPECT_GT(out.amplitudeAt(1000.0f), 4.0f * out.amplitudeAt(300.0f));
}

TEST(SoundRecipeTest, NoiseFollowsItsSeed) {
    SoundLayer l;
    l.wave = "noise";
    l.duration = 0.1f;
    const auto a = oneLayer(l).render();
    // Equal to the last bit: the noise depends on the seed, with no state carried from one render
    // to the next.
    EXPECT_EQ(a, oneLayer(l).render());
    l.seed = 2;
    EXPECT_NE(a, oneLayer(l).render());
}

TEST(SoundRecipeTest, NotesPlayAtTheirBeatsAndPitches) {
    // Pitch and length come from the notes below, so the frequency and duration given here are not
    // heard.
    SoundLayer melody = tone("sine", 1.0f, 0.0f);
    melody.start = 0.5f;
    melody.envelope = SoundEnvelope{0.0f, 0.0f, 1.0f, 0.1f, 1.0f};
    // A note holds its time and length in beats, a name, a frequency and a volume. The second has
    // no name, so its frequency of 330 Hz counts.
    melody.notes = {SoundNote{0.0f, 1.0f, "A4", 0.0f, 1.0f}, SoundNote{2.0f, 1.0f, "", 330.0f, 0.5f}};
    SoundRecipe r = oneLayer(melody);
    r.tempo = 120.0f; // a beat is half a second
    const RenderedSound out = rendered(r);
    // The layer's start is in seconds and is not scaled by the tempo. The notes therefore sound
    // from 0.5 to 1.0 s and from 1.5 to 2.0 s, each followed by 0.1 s of release, which makes 2.1
    // s in all.
    EXPECT_NEAR(out.seconds(), 0.5f + 1.5f + 0.1f, 1e-3f) << "the last note ends at beat 3, then its release";
    EXPECT_LT(out.peak(0, 0.0f, 0.5f), 1e-6f);
    EXPECT_NEAR(out.frequency(0, 0.55f, 0.95f), 440.0f, 1.0f);
    EXPECT_LT(out.peak(0, 1.11f, 1.5f), 1e-6f) << "a rest between the notes";
    EXPECT_NEAR(out.frequency(0, 1.55f, 1.95f), 330.0f, 1.0f);
    EXPECT_NEAR(out.rms(0, 1.55f, 1.95f), 0.5f * 0.7071f, 0.01f);
}

TEST(SoundRecipeTest, AWrappedLoopHasItsLengthAndCarriesItsTailsToTheStart) {
    SoundLayer ring = tone("sine", 440.0f, 0.2f);
    // Held from 0.9 to 1.1 s, then released until 1.4 s. In a loop of 1 s the part after the end
    // lands on 0 to 0.4 s, so only 0.4 to 0.9 s is silent.
    ring.start = 0.9f;
    ring.envelope.release = 0.3f; // rings 0.4 s past the end of the loop
    SoundRecipe r = oneLayer(ring);
    r.length = 1.0f;
    r.wrap = true;
    const RenderedSound out = rendered(r);
    EXPECT_EQ(out.frames(), 44100u);
    EXPECT_GT(out.rms(0, 0.0f, 0.1f), 0.2f) << "the tail sounds at the start";
    EXPECT_LT(out.peak(0, 0.41f, 0.89f), 1e-6f);
    r.wrap = false;
    EXPECT_EQ(rendered(r).frames(), 44100u);
    EXPECT_LT(rendered(r).peak(0, 0.0f, 0.5f), 1e-6f) << "without wrap the tail is cut";
}

TEST(SoundRecipeTest, PeakAndGainSetTheLevel) {
    SoundRecipe r = oneLayer(tone("sine", 440.0f, 0.2f));
    r.layers[0].volume = 0.3f;
    r.peak = 0.8f;
    EXPECT_NEAR(rendered(r).peak(), 0.8f, 1e-3f);
    // Gain applies after the mix has been brought to its peak: 0.8 · 0.5 = 0.4.
    r.gain = 0.5f;
    EXPECT_NEAR(rendered(r).peak(), 0.4f, 1e-3f);
    // A peak of 0 leaves the mix at its own level, so the layer's volume counts again: 0.3 · 0.5 =
    // 0.15. With a gain of 10 it would reach 3, which is where the clipping comes in.
    r.peak = 0.0f;
    EXPECT_NEAR(rendered(r).peak(), 0.15f, 1e-3f);
    r.gain = 10.0f;
    EXPECT_FLOAT_EQ(rendered(r).peak(), 1.0f) << "samples are clipped to [-1, 1]";
}

TEST(SoundRecipeTest, BadRecipesAreRefusedWithTheirProblem) {
    struct Case {
        const char* what;
        // Makes one change to a recipe that was good, so the problem reported can come from that
        // change alone.
        void (*spoil)(SoundRecipe&);
        const char* message;
    };
    const Case cases[] = {
        {"no layers", [](SoundRecipe& r) { r.layers.clear(); }, "at least one layer"},
        {"sample rate", [](SoundRecipe& r) { r.sampleRate = 1000; }, "sampleRate"},
        {"wrap", [](SoundRecipe& r) { r.wrap = true; }, "wrap needs a length"},
        {"length", [](SoundRecipe& r) { r.length = 1000.0f; }, "length"},
        {"peak", [](SoundRecipe& r) { r.peak = 2.0f; }, "peak"},
        {"wave", [](SoundRecipe& r) { r.layers[0].wave = "sinus"; },
         "layer 0: unknown wave 'sinus' (one of sine, square"},
        {"filter", [](SoundRecipe& r) { r.layers[0].filter = "notch"; }, "unknown filter 'notch'"},
        {"duration", [](SoundRecipe& r) { r.layers[0].duration = -1.0f; }, "duration"},
        {"sustain", [](SoundRecipe& r) { r.layers[0].envelope.sustain = 1.5f; }, "sustain"},
        {"curve", [](SoundRecipe& r) { r.layers[0].envelope.curve = 0.0f; }, "curve"},
        {"frequency", [](SoundRecipe& r) { r.layers[0].frequency = 0.0f; }, "frequency must be above 0"},
        {"not finite", [](SoundRecipe& r) { r.layers[0].volume = NAN; }, "finite"},
        {"too long", [](SoundRecipe& r) { r.layers[0].start = 400.0f; }, "run past 300 seconds"},
        {"unison", [](SoundRecipe& r) { r.layers[0].unison = 0; }, "unison"},
        {"echo feedback", [](SoundRecipe& r) { r.layers[0].echoFeedback = 1.0f; }, "echoFeedback"},
        {"reverb send", [](SoundRecipe& r) { r.layers[0].reverbSend = -0.5f; }, "reverbSend"},
        {"reverb mix", [](SoundRecipe& r) { r.reverb.mix = 2.0f; }, "reverb: mix"},
        {"reverb decay", [](SoundRecipe& r) { r.reverb.decay = 0.0f; }, "reverb: decay"},
        {"note name",
         [](SoundRecipe& r) {
             r.layers[0].notes = {SoundNote{0, 1, "H2", 0, 1}};
         },
         "note 0: 'H2' is not a note name"},
        {"note time",
         [](SoundRecipe& r) {
             r.layers[0].notes = {SoundNote{-1, 1, "C4", 0, 1}};
         },
         "note 0: time"},
    };
    for (const Case& c : cases) {
        SoundRecipe r = oneLayer(tone("sine", 440.0f, 0.1f));
        // Checked before each change: if the starting recipe were itself refused, the cases below
        // would prove nothing.
        ASSERT_EQ(r.problem(), "");
        c.spoil(r);
        EXPECT_NE(r.problem().find(c.message), std::string::npos) << c.what << ": " << r.problem();
        EXPECT_TRUE(r.render().empty()) << c.what;
        // Created after render() and anew for each case, so the single line counted is the one
        // from fromRecipe.
        testsupport::LogRecorder log;
        EXPECT_EQ(engine::AudioClip::fromRecipe(r), nullptr) << c.what;
        EXPECT_EQ(log.lines.size(), 1u) << c.what;
    }
}

TEST(SoundRecipeTest, UnisonVoicesSpreadOverTheirDetune) {
    // Two voices 20 cents apart around 440 Hz: both partials sound, the centre does not.
    // Half volume, so the voices' summed peaks stay clear of the clip limit.
    SoundLayer wide = tone("sine", 440.0f, 2.0f);
    wide.volume = 0.5f;
    wide.unison = 2;
    wide.detune = 20.0f;
    const RenderedSound out = rendered(oneLayer(wide));
    // The detune is the whole spread, so each voice lies 10 cents from the centre, at about 437.5
    // and 442.5 Hz. Two seconds of sound are enough to tell partials 5 Hz apart.
    const float low = 440.0f * std::exp2(-10.0f / 1200.0f), high = 440.0f * std::exp2(10.0f / 1200.0f);
    // Each of the two voices is scaled by 1/√2, so that their powers, not their amplitudes, add up
    // to those of one voice.
    EXPECT_NEAR(out.amplitudeAt(low), 0.5f * 0.7071f, 0.01f);
    EXPECT_NEAR(out.amplitudeAt(high), 0.5f * 0.7071f, 0.01f);
    EXPECT_LT(out.amplitudeAt(440.0f), 0.01f);
    EXPECT_NEAR(out.rms(), 0.5f * 0.7071f, 0.01f) << "the voices together are as loud as one";
    EXPECT_EQ(out.frames(), rendered(oneLayer(tone("sine", 440.0f, 2.0f))).frames());
}

TEST(SoundRecipeTest, AnEchoRepeatsTheLayerQuieterEachTime) {
    SoundLayer blip = tone("sine", 880.0f, 0.05f);
    blip.echoDelay = 0.25f;
    blip.echoFeedback = 0.5f;
    blip.echoMix = 0.8f;
    const RenderedSound out = rendered(oneLayer(blip));
    const float first = out.peak(0, 0.0f, 0.05f);
    // The mix sets the first repeat and the feedback each one after it: 0.8, then 0.8 · 0.5 = 0.4,
    // then 0.2. Dividing by the first sound leaves only these factors.
    EXPECT_NEAR(out.peak(0, 0.25f, 0.3f) / first, 0.8f, 0.02f);
    EXPECT_NEAR(out.peak(0, 0.5f, 0.55f) / first, 0.4f, 0.02f);
    EXPECT_NEAR(out.peak(0, 0.75f, 0.8f) / first, 0.2f, 0.02f);
    EXPECT_LT(out.peak(0, 0.06f, 0.24f), 1e-6f) << "silence between the repeats";
    // The clip lasts until the echo is below -60 dB: 0.5^10 < 0.001, so eleven delays.
    EXPECT_NEAR(out.seconds(), 0.05f + 11 * 0.25f, 0.01f);
}

TEST(SoundRecipeTest, AReverbTrailsTheSoundAndFadesOverItsDecay) {
    SoundLayer hit = tone("noise", 0.0f, 0.1f);
    SoundRecipe r = oneLayer(hit);
    r.reverb.mix = 0.5f;
    r.reverb.decay = 1.0f;
    const RenderedSound wet = rendered(r);
    EXPECT_NEAR(wet.seconds(), 0.1f + 1.0f, 0.01f) << "the tail lengthens the clip";
    // Both windows lie after the 0.1 s hit, so only the tail is measured. The decay is the time to
    // fall by 60 dB; half of it passes between the windows. The wide tolerance allows for the
    // scatter of noise.
    const float early = wet.rms(0, 0.15f, 0.25f), late = wet.rms(0, 0.65f, 0.75f);
    EXPECT_GT(early, 0.05f) << "the room rings on after the sound";
    // 0.5 s later the tail has fallen by about 30 dB.
    EXPECT_NEAR(20.0f * std::log10(late / early), -30.0f, 6.0f);
    // A layer that sends nothing to the room ends with its release.
    r.layers[0].reverbSend = 0.0f;
    EXPECT_LT(rendered(r).peak(0, 0.11f), 1e-6f);
    // Damping takes the highs out of the tail sooner than the lows.
    r.layers[0].reverbSend = 1.0f;
    r.reverb.damping = 0.8f;
    const RenderedSound warm = rendered(r);
    // Highs are compared with lows inside each render, so a change in the tail's overall loudness
    // cancels out.
    EXPECT_LT(warm.amplitudeAt(6000.0f, 0, 0.4f, 0.8f) / warm.amplitudeAt(300.0f, 0, 0.4f, 0.8f),
              wet.amplitudeAt(6000.0f, 0, 0.4f, 0.8f) / wet.amplitudeAt(300.0f, 0, 0.4f, 0.8f));
}

TEST(SoundRecipeTest, RepeatedNotesSoundTheSameAsTheFirst) {
    // A tune that comes back note for note gives the same samples each time it comes back.
    SoundLayer tune = tone("triangle", 1.0f, 0.0f);
    // Filter, vibrato and envelope all have a state that moves with time. Each note must start
    // them afresh, or the same note played later would give other samples.
    tune.filter = "lowpass";
    tune.cutoff = 2000.0f;
    tune.vibratoRate = 5.0f;
    tune.vibratoDepth = 0.2f;
    tune.envelope = SoundEnvelope{0.01f, 0.1f, 0.5f, 0.2f, 2.0f};
    tune.notes = {SoundNote{0.0f, 0.3f, "E5", 0.0f, 0.8f}, SoundNote{0.5f, 0.3f, "G5", 0.0f, 0.8f},
                  SoundNote{1.0f, 0.3f, "E5", 0.0f, 0.8f}, SoundNote{1.5f, 0.3f, "G5", 0.0f, 0.8f}};
    const std::vector<float> x = oneLayer(tune).render();
    const size_t second = 44100; // one second in: the tune again
    ASSERT_GT(x.size(), second + 22050);
    // The first half second is the whole E5, 0.3 s held and 0.2 s released, before the G5 enters.
    // A beat is one second here, so its repeat at beat 1 lies 44100 samples later.
    for (size_t i = 0; i < 22050; ++i)
        ASSERT_EQ(x[i], x[second + i]) << "sample " << i;
}

TEST(SoundRecipeTest, AClipFromARecipeHoldsItsMonoSamples) {
    auto clip = engine::AudioClip::fromRecipe(oneLayer(tone("sine", 440.0f, 0.5f)));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->sampleRate(), 44100);
    EXPECT_EQ(clip->frames(), 22050u);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // The same recipe is the same samples, made once.
    EXPECT_EQ(clip->contentId(), engine::AudioClip::fromRecipe(clip->recipe())->contentId());
}

} // namespace

namespace {

// A long loop with everything that carries sound from one stretch to the next: notes that ring
// over many stretches and past the end of the loop, an echo, noise, a reverb.
SoundRecipe longLoop() {
    SoundRecipe r;
    r.sampleRate = 8000;
    // Exactly the 64 beats at 120 beats a minute that the loop below fills.
    r.length = 32.0f;
    r.wrap = true;
    r.tempo = 120.0f;
    r.peak = 0.7f;
    r.reverb.mix = 0.3f;
    r.reverb.decay = 1.5f;
    SoundLayer pad = tone("saw", 220.0f, 0.0f);
    pad.unison = 3;
    pad.detune = 12.0f;
    pad.filter = "lowpass";
    // A pad note is held for 8.5 beats, 4.25 s, and released over 1.5 s, so it overlaps the next
    // one, 4 s later. The last starts at 28 s and ends at 33.75 s, 1.75 s of it wrapped to the
    // start.
    pad.envelope = SoundEnvelope{0.5f, 0.5f, 0.7f, 1.5f, 1.0f};
    SoundLayer lead = tone("sine", 440.0f, 0.0f);
    lead.echoDelay = 0.375f;
    lead.echoFeedback = 0.4f;
    lead.echoMix = 0.3f;
    SoundLayer shaker = tone("noise", 0.0f, 0.0f);
    shaker.filter = "highpass";
    shaker.cutoff = 3000.0f;
    shaker.volume = 0.1f;
    const char* pitches[] = {"C3", "F3", "G3", "A3"};
    for (int beat = 0; beat < 64; ++beat) {
        if (beat % 8 == 0)
            pad.notes.push_back({static_cast<float>(beat), 8.5f, pitches[beat / 8 % 4], 0.0f, 1.0f});
        // G5 falls on every third beat and E5 on the others, while the pads change every eight
        // beats.
        lead.notes.push_back({static_cast<float>(beat), 0.4f, beat % 3 ? "E5" : "G5", 0.0f, 0.6f});
        shaker.notes.push_back({beat + 0.5f, 0.05f, "", 0.0f, 1.0f});
    }
    r.layers = {pad, lead, shaker};
    return r;
}

TEST(SoundRecipeTest, ALongClipMadeInPiecesSoundsAsTheWholeMix) {
    SoundRecipe r = longLoop();
    EXPECT_FALSE(r.madeInPieces()) << "with a peak and no mix peak its level needs the whole mix";
    // The mode is forced here: the level cannot be known before the whole mix exists, and this
    // rendering is what measures it.
    engine::SoundRendering whole(r, engine::SoundRendering::Mode::Whole);
    while (!whole.step()) {
    }
    // With the measured peak stored in the recipe, the level is known before the first sample is
    // made, and that is what allows pieces.
    r.mixPeak = whole.mixPeak();
    const std::vector<float> all = whole.take();
    ASSERT_TRUE(r.madeInPieces());
    ASSERT_EQ(r.frames(), all.size());

    // Given no mode, the rendering chooses by the recipe, which now allows pieces.
    engine::SoundRendering pieces(r);
    ASSERT_EQ(pieces.mode(), engine::SoundRendering::Mode::Pieces);
    size_t next = 0;
    float worst = 0.0f;
    while (!pieces.done()) {
        pieces.step();
        // A step may do work without finishing a piece.
        if (pieces.piece().empty()) continue;
        // In time order, each piece right after the one before.
        ASSERT_EQ(pieces.pieceStart(), next);
        for (float s : pieces.piece())
            worst = std::max(worst, std::fabs(s - all[next++]));
    }
    // The checks in the loop find gaps and wrong order but not a missing end; this one does.
    EXPECT_EQ(next, all.size());
    // The wrapped tail is made from a stretch before the end, not from the whole loop.
    EXPECT_LT(worst, 1e-5f);
    EXPECT_EQ(r.render(), r.render()) << "the same recipe, the same samples";
}

} // namespace
