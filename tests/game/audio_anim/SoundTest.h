#pragma once
// Helpers for the game's sound tests: a loopback output added to any world (so physics worlds and
// bird worlds can be heard), the stretch of output it renders, and eleven test clips that each
// sound at a frequency of their own, so a measured spectrum tells which clip is playing.
#include "tests/support/RenderedSound.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class AudioSystem;
class World;
} // namespace engine

namespace soundtest {

constexpr int kSampleRate = 48000;

// Gives `world` an in-memory output; call it before any sound source is enabled.
engine::AudioSystem& addLoopback(engine::World& world);
// The next `seconds` of output.
testsupport::RenderedSound render(engine::AudioSystem& audio, float seconds);

// The frequency of test clip `index`: 400 Hz and up in steps of 150 Hz.
float toneHz(size_t index);
// Clip `index` of the list: a sine of amplitude `amplitude` at toneHz(index).
std::vector<std::shared_ptr<engine::AudioClip>> toneClips(size_t count, float seconds, float amplitude);
// Which of the test clips sound in `s` (an amplitude above `threshold` at their frequency).
std::vector<size_t> tonesIn(const testsupport::RenderedSound& s, size_t count, float threshold = 0.05f);

} // namespace soundtest
