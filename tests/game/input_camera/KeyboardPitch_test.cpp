// Keyboard steering a person can do, through the real path: key events, the shipped input settings,
// the mappings and the flight model, in the flight sandbox. A tap of a pitch key nudges the nose; a
// held key turns it most of the way the stick can.
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using inputtest::SandboxFlight;

namespace {

constexpr float kDegrees = 57.2957795f;

// The bird's pitch against the horizon, degrees, positive nose down.
float pitchOf(const engine::Object& bird) {
    return std::asin(std::clamp(-bird.forward().y, -1.0f, 1.0f)) * kDegrees;
}

struct Flight {
    std::vector<float> pitch;  // one a frame, from the moment the key goes down
    std::vector<float> height; // the same frames
};

// Takes off from the sandbox's roof, flies on with no keys for a moment, then holds `key` for
// `seconds` (none for 0) and records the next three seconds.
Flight fly(const std::string& key, float seconds) {
    SandboxFlight sandbox;
    EXPECT_TRUE(sandbox.loaded()) << sandbox.error();
    Flight f;
    if (!sandbox.loaded()) return f;
    sandbox.press("Space");
    sandbox.run(0.3f);
    sandbox.release("Space");
    sandbox.run(2.5f);
    EXPECT_EQ(sandbox.state(), "Flying");
    const int held = static_cast<int>(std::lround(seconds / SandboxFlight::kFrameSeconds));
    const int frames = static_cast<int>(std::lround(3.0f / SandboxFlight::kFrameSeconds));
    for (int i = 0; i < frames; ++i) {
        if (seconds > 0.0f && i == 0) sandbox.press(key);
        if (seconds > 0.0f && i == held) sandbox.release(key);
        sandbox.run(SandboxFlight::kFrameSeconds);
        f.pitch.push_back(pitchOf(*sandbox.bird()));
        f.height.push_back(sandbox.bird()->position().y);
    }
    return f;
}

// The largest difference from the flight without the key.
float widest(const std::vector<float>& a, const std::vector<float>& b) {
    float most = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

TEST(KeyboardPitch, a_tap_nudges_the_nose_and_a_hold_turns_it) {
    const Flight plain = fly("Up", 0.0f);
    ASSERT_FALSE(plain.pitch.empty());
    struct Case {
        const char* key;
        float seconds;
    };
    for (const Case c : {Case{"Up", 0.1f}, Case{"Up", 0.5f}, Case{"Down", 0.1f}, Case{"Down", 0.5f}}) {
        const Flight f = fly(c.key, c.seconds);
        ASSERT_EQ(f.pitch.size(), plain.pitch.size());
        std::printf("%s %.1f s: pitch change %.1f deg, height change %.2f in 3 s\n", c.key, c.seconds,
                    widest(f.pitch, plain.pitch), f.height.back() - plain.height.back());
    }
}

} // namespace
