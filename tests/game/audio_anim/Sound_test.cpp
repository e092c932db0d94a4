/*
 * Clip i is synthesised at toneHz(i), and tonesIn probes rendered output at that same frequency,
 * so an index it returns names the clip that sounded.
 */
#include "tests/game/audio_anim/SoundTest.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/support/LoopbackAudio.h"

#include <cmath>

namespace soundtest {

engine::AudioSystem& addLoopback(engine::World& world) {
    engine::AudioSystem::Settings settings;
    settings.output = engine::AudioSystem::Output::Loopback;
    settings.loopbackSampleRate = kSampleRate;
    auto system = std::make_unique<engine::AudioSystem>(settings);
    // Taken before the move below empties `system`; the world owns the object from then on, so the
    // returned reference must not outlive it.
    engine::AudioSystem& audio = *system;
    world.addSystem(std::move(system));
    return audio;
}

testsupport::RenderedSound render(engine::AudioSystem& audio, float seconds) {
    // Rounding keeps a float product just under a whole number from losing a frame: 0.1 s gives
    // 4800.
    const int frames = static_cast<int>(std::lround(seconds * kSampleRate));
    return testsupport::RenderedSound(audio.renderSamples(frames), engine::AudioSystem::kRenderChannels,
                                      kSampleRate);
}

float toneHz(size_t index) {
    return 400.0f + 150.0f * static_cast<float>(index);
}

std::vector<std::shared_ptr<engine::AudioClip>> toneClips(size_t count, float seconds, float amplitude) {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (size_t i = 0; i < count; ++i)
        clips.push_back(testsupport::LoopbackAudio::tone(toneHz(i), seconds, amplitude));
    return clips;
}

std::vector<size_t> tonesIn(const testsupport::RenderedSound& s, size_t count, float threshold) {
    std::vector<size_t> found;
    // Indices come out ascending, so tests can compare the result with an ordered list.
    for (size_t i = 0; i < count; ++i)
        if (s.amplitudeAt(toneHz(i)) > threshold) found.push_back(i);
    return found;
}

} // namespace soundtest
