/*
 * Builds a world whose audio system renders into memory, then hands out stretches of its output as
 * measurable sounds. Sources live on objects of that world, and each render call pulls the next
 * samples from the same running output.
 */
#include "tests/support/LoopbackAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace testsupport {

LoopbackAudio::LoopbackAudio() {
    engine::AudioSystem::Settings settings;
    settings.output = engine::AudioSystem::Output::Loopback;
    settings.loopbackSampleRate = kSampleRate;
    auto system = std::make_unique<engine::AudioSystem>(settings);
    // The world takes ownership of the system on the next line, so the plain pointer is fetched
    // before the move.
    audio_ = system.get();
    world_.addSystem(std::move(system));
}

engine::AudioSource& LoopbackAudio::addSource(const std::shared_ptr<engine::AudioClip>& clip,
                                              std::string name) {
    auto* source = world_.create(std::move(name))->add<engine::AudioSource>();
    source->setClip(clip);
    return *source;
}

RenderedSound LoopbackAudio::render(float seconds) {
    const int frames = static_cast<int>(std::lround(seconds * kSampleRate));
    return RenderedSound(audio_->renderSamples(frames), engine::AudioSystem::kRenderChannels, kSampleRate);
}

RenderedSound LoopbackAudio::frame(float seconds) {
    // The world advances first, so sounds this frame starts or changes can show in the stretch
    // rendered after it.
    world_.frame(seconds);
    return render(seconds);
}

std::shared_ptr<engine::AudioClip> LoopbackAudio::tone(float hertz, float seconds, float amplitude,
                                                       int sampleRate) {
    std::vector<float> s(static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate))));
    // Sample i is taken at time i / sampleRate: 441 Hz at 44100 repeats every 100 samples and
    // peaks at sample 25.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz *
                                                       static_cast<double>(i) / sampleRate));
    return engine::AudioClip::fromSamples(std::move(s), sampleRate);
}

} // namespace testsupport
