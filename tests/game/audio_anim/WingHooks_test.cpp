// The wing animator's sound hooks on the game's own bird, flown on real physics and heard on the
// loopback device: the take-off flurry once as the bird leaves its perch, the flap sound for as
// long as the wings beat, the hover sound while it hovers, silence as it glides; nothing at all
// with sound effects off. The clips are test tones, so the output says which one sounds.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Object.h"
#include "game/audio_anim/soundScript.h"
#include "game/data/DB.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Flying.h"
#include "tests/game/audio_anim/SoundTest.h"
#include "tests/support/BirdTestWorld.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;
using game::soundScript;
using testsupport::RenderedSound;

// Test tones of 0.4 s hold whole cycles, so they loop without a click; a tone that sounds reads
// its amplitude, 0.4, and one that does not reads under kSilent (a clip that ends inside a step
// splashes a little into its neighbours' frequencies).
constexpr float kTone = 0.4f;
constexpr float kClipSeconds = 0.4f;
constexpr float kHeard = 0.1f;
constexpr float kSilent = 0.05f;

class WingHooks : public ::testing::Test {
protected:
    void SetUp() override {
        DB::sound = true;
        w.staticBox("Ground", {0, -3.5f, 0}, {300, 1, 300});
        w.staticBox("Box", {0, -1.5f, 0}, {3, 3, 3});
        ASSERT_NE(w.addPrefabBird({0, 0.2f, 0}), nullptr);
        sound = w.animator->object()->get<soundScript>();
        ASSERT_NE(sound, nullptr) << "the sound player sits on the animator's object";
        source = sound->asource.get();
        ASSERT_NE(source, nullptr);
        sound->acs = soundtest::toneClips(soundScript::kClipCount, kClipSeconds, kTone);
        // Only the wing sounds are listened to here: the wind goes quiet.
        w.bird->get<engine::AudioSource>()->setEnabled(false);
        ASSERT_TRUE(w.settle());
        fly(0.1f);
        steps.clear();
    }

    // What one physics step sounded like, beside the wings' animator state.
    struct Step {
        std::string wings;
        float flap, slow, takeOff;
    };

    // Runs the steps for `seconds`, each heard as it runs (the output keeps pace with the world),
    // and returns what they sounded like together.
    RenderedSound fly(float seconds) {
        std::vector<float> all;
        const int count = static_cast<int>(std::lround(seconds / w.fixedStep()));
        for (int i = 0; i < count; ++i) {
            w.step();
            const RenderedSound s = soundtest::render(audio, w.fixedStep());
            steps.push_back({std::string(wingState()), heard(s, soundScript::kFlap),
                             heard(s, soundScript::kSlow), heard(s, soundScript::kTakeOff)});
            all.insert(all.end(), s.interleaved().begin(), s.interleaved().end());
        }
        return RenderedSound(std::move(all), engine::AudioSystem::kRenderChannels, soundtest::kSampleRate);
    }
    // Steps until the bird's flight state is `name`.
    bool flyUntilState(std::string_view name, float seconds) {
        for (float t = 0.0f; t < seconds && w.state() != name; t += w.fixedStep())
            fly(w.fixedStep());
        return w.state() == name;
    }
    // Steps until the wings' animator state is `name` (or, with `entered` false, is not).
    bool flyUntilWings(std::string_view name, bool entered = true, float seconds = 2.0f) {
        for (float t = 0.0f; t < seconds && (wingState() == name) != entered; t += w.fixedStep())
            fly(w.fixedStep());
        return (wingState() == name) == entered;
    }
    static float heard(const RenderedSound& s, size_t clip) { return s.amplitudeAt(soundtest::toneHz(clip)); }
    std::string_view wingState() const { return w.animator->currentStateName(0); }
    // Times a sound began: steps where it is heard after a step where it was not.
    int onsets(float Step::*sound) const {
        int n = 0;
        for (size_t i = 0; i < steps.size(); ++i)
            if (steps[i].*sound > kHeard && (i == 0 || steps[i - 1].*sound <= kHeard)) ++n;
        return n;
    }

    testsupport::BirdTestWorld w;
    engine::AudioSystem& audio = soundtest::addLoopback(w.world);
    soundScript* sound = nullptr;
    engine::AudioSource* source = nullptr;
    std::vector<Step> steps;
};

TEST_F(WingHooks, TakeOffPlaysOnceAndTheFlapSoundLastsExactlyAsLongAsTheFlapState) {
    EXPECT_LT(fly(0.2f).rms(), 1e-4f) << "a perched bird is silent";

    // Take off and fly on with flap held; the flying state holds the wings still for its first
    // moments, then they beat. Then let go, glide, and flap again.
    w.press(*w.flap);
    ASSERT_TRUE(flyUntilState("TakeOff", 0.1f));
    ASSERT_TRUE(flyUntilState("Flying", 2.0f));
    fly(game::Flying::timeUntilNewInputAccepted + 0.1f);
    ASSERT_TRUE(flyUntilWings("Flapping"));
    fly(1.0f);
    w.release(*w.flap);
    ASSERT_TRUE(flyUntilWings("Flapping", false));
    fly(0.5f);
    EXPECT_FALSE(source->isPlaying());
    w.press(*w.flap);
    ASSERT_TRUE(flyUntilWings("Flapping"));
    EXPECT_LT(source->time(), 0.05f) << "flapping again starts the flap sound from its beginning";
    fly(0.5f);

    // Step by step: the flap sound sounds in exactly the steps the wings are in their flapping
    // state, entered and left several times over.
    int flappingSteps = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool flapping = steps[i].wings == "Flapping";
        flappingSteps += flapping;
        if (flapping)
            EXPECT_GT(steps[i].flap, 0.3f) << "step " << i;
        else
            EXPECT_LT(steps[i].flap, kSilent) << "step " << i << " (" << steps[i].wings << ")";
        EXPECT_LT(steps[i].slow, kSilent) << "step " << i;
    }
    EXPECT_GT(flappingSteps, 50);
    EXPECT_GE(onsets(&Step::flap), 3) << "entered during take-off, after the still wings, after gliding";
    EXPECT_EQ(onsets(&Step::takeOff), 1) << "the take-off flurry plays once";
}

TEST_F(WingHooks, HoveringPlaysTheSlowFlightSoundAndLeavingItStopsIt) {
    w.press(*w.flap);
    ASSERT_TRUE(flyUntilState("Flying", 2.5f));
    fly(game::Flying::timeUntilNewInputAccepted + 0.1f);
    // Flap and rush together: the bird hovers on beating wings.
    w.rush->Value = 1.0f;
    ASSERT_TRUE(flyUntilWings("Hovering"));
    fly(0.8f);
    w.rush->Value = 0.0f;
    w.release(*w.flap);
    ASSERT_TRUE(flyUntilWings("Hovering", false));
    fly(0.5f);

    int hoveringSteps = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool hovering = steps[i].wings == "Hovering";
        hoveringSteps += hovering;
        if (hovering) {
            EXPECT_GT(steps[i].slow, 0.3f) << "step " << i;
            EXPECT_LT(steps[i].flap, kSilent) << "step " << i << ": one source, one wing sound";
        } else {
            EXPECT_LT(steps[i].slow, kSilent) << "step " << i << " (" << steps[i].wings << ")";
        }
    }
    EXPECT_GT(hoveringSteps, 30);
}

TEST_F(WingHooks, WithSoundOffTheHookedStatesPlayNothing) {
    DB::sound = false;
    w.press(*w.flap);
    ASSERT_TRUE(flyUntilState("TakeOff", 0.1f));
    const RenderedSound all = fly(2.5f);
    EXPECT_EQ(wingState(), "Flapping");
    EXPECT_LT(all.rms(), 1e-5f);
    EXPECT_EQ(source->clip(), nullptr);
}

} // namespace
