#pragma once
#include <cstdint>

namespace engine {

// Game time. Frame time is scaled by timeScale; physics steps have a fixed length.
struct Time {
    // Scaled length of the current frame; inside a physics step, the fixed step length.
    float deltaTime = 0.0f;
    // Real length of the current frame.
    float unscaledDeltaTime = 0.0f;
    // Length of one physics step, seconds.
    float fixedDeltaTime = 0.02f;
    // Multiplies the flow of game time; 0 stops physics, game time and scheduled calls.
    float timeScale = 1.0f;
    // Game time since the world began, seconds.
    double time = 0.0;
    // Real time since the world began, seconds.
    double unscaledTime = 0.0;
    // Frames run so far.
    uint64_t frameCount = 0;
    // Physics steps run so far.
    uint64_t stepCount = 0;
    // At most this many physics steps run in one frame; time beyond them is dropped.
    static constexpr int kMaxStepsPerFrame = 8;
};

} // namespace engine
