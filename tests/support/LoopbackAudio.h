#pragma once
// A world whose sound goes to an in-memory loopback device: play sources, render a stretch of
// output and measure it.
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "tests/support/RenderedSound.h"

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace testsupport {

class LoopbackAudio {
public:
    static constexpr int kSampleRate = 48000;

    LoopbackAudio();

    engine::World& world() { return world_; }
    engine::AudioSystem& audio() { return *audio_; }

    // A new object with an audio source playing nothing yet.
    engine::AudioSource& addSource(const std::shared_ptr<engine::AudioClip>& clip = nullptr,
                                   std::string name = "Source");
    // The next `seconds` of output; nothing else advances.
    RenderedSound render(float seconds);
    // One world frame of `seconds`, then the same stretch of output.
    RenderedSound frame(float seconds);

    // A sine clip (mono, 44.1 kHz unless said otherwise).
    static std::shared_ptr<engine::AudioClip> tone(float hertz, float seconds, float amplitude = 0.5f,
                                                   int sampleRate = 44100);

private:
    engine::World world_;
    engine::AudioSystem* audio_;
};

} // namespace testsupport
