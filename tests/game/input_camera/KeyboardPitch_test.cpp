// Keyboard steering a person can do, through the real path: key events, the shipped input settings,
// the mappings and the flight model, in the flight sandbox. A tap of a pitch key nudges the nose; a
// held key turns it most of the way the stick can.
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using inputtest::SandboxFlight;

namespace {

constexpr float kDegrees = engine::MathUtil::kRadToDeg;

// The bird's pitch against the horizon, degrees, positive nose down.
float pitchOf(const engine::Object& bird) {
    return std::asin(std::clamp(-bird.forward().y, -1.0f, 1.0f)) * kDegrees;
}

struct Flight {
    std::vector<float> pitch;   // one a frame, from the moment the key goes down
    std::vector<float> height;  // the same frames
    std::vector<float> heading; // degrees about up
};

// Takes off from the sandbox's roof, flies on with no keys for a moment (climbing: with the nose-up
// key held for the last second of it), then holds `key` for `seconds` (none for 0) and records the
// next three seconds.
Flight fly(bool climbing, const std::string& key, float seconds) {
    SandboxFlight sandbox;
    EXPECT_TRUE(sandbox.loaded()) << sandbox.error();
    Flight f;
    if (!sandbox.loaded()) return f;
    sandbox.press("Space");
    sandbox.run(0.3f);
    sandbox.release("Space");
    sandbox.run(1.5f);
    if (climbing) sandbox.press("Down");
    sandbox.run(1.0f);
    if (climbing) sandbox.release("Down");
    EXPECT_EQ(sandbox.state(), "Flying");
    const int held = static_cast<int>(std::lround(seconds / SandboxFlight::kFrameSeconds));
    const int frames = static_cast<int>(std::lround(3.0f / SandboxFlight::kFrameSeconds));
    for (int i = 0; i < frames; ++i) {
        if (seconds > 0.0f && i == 0) sandbox.press(key);
        if (seconds > 0.0f && i == held) sandbox.release(key);
        sandbox.run(SandboxFlight::kFrameSeconds);
        f.pitch.push_back(pitchOf(*sandbox.bird()));
        f.height.push_back(sandbox.bird()->position().y);
        const engine::Vector3 fwd = sandbox.bird()->forward();
        f.heading.push_back(std::atan2(fwd.x, fwd.z) * kDegrees);
    }
    return f;
}

// The largest difference from the flight without the key.
float widest(const std::vector<float>& a, const std::vector<float>& b) {
    float most = 0.0f;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        most = std::max(most, std::fabs(a[i] - b[i]));
    return most;
}

TEST(KeyboardPitch, a_tap_nudges_the_nose_and_a_hold_turns_it) {
    // The change against the same flight without the key: pitch and heading, degrees.
    struct Case {
        bool climbing;
        const char* key;
        float seconds;
        float leastPitch, mostPitch;
        float leastHeading, mostHeading;
    };
    const Case cases[] = {
        // In level flight a tap of a pitch key nudges the nose by a degree or so; half a second
        // pitches it well over ten degrees.
        {false, "Up", 0.1f, 0.0f, 3.0f, 0.0f, 1.0f},
        {false, "Up", 0.5f, 12.0f, 30.0f, 0.0f, 1.0f},
        {false, "Down", 0.1f, 0.0f, 3.0f, 0.0f, 1.0f},
        {false, "Down", 0.5f, 12.0f, 30.0f, 0.0f, 1.0f},
        // Straight out of a climb a tap of nose-down does not throw the nose over into a dive.
        {true, "Up", 0.1f, 0.0f, 6.0f, 0.0f, 1.0f},
        // A tap of a bank key changes the heading by a few degrees; half a second turns the bird.
        {false, "Left", 0.1f, 0.0f, 3.0f, 0.5f, 8.0f},
        {false, "Left", 0.5f, 0.0f, 15.0f, 30.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.climbing ? "after a climb, " : "") << c.key << " for " << c.seconds << " s");
        const Flight plain = fly(c.climbing, c.key, 0.0f);
        const Flight f = fly(c.climbing, c.key, c.seconds);
        ASSERT_FALSE(plain.pitch.empty());
        ASSERT_EQ(f.pitch.size(), plain.pitch.size());
        const float pitch = widest(f.pitch, plain.pitch);
        const float heading = widest(f.heading, plain.heading);
        EXPECT_GE(pitch, c.leastPitch);
        EXPECT_LE(pitch, c.mostPitch);
        EXPECT_GE(heading, c.leastHeading);
        EXPECT_LE(heading, c.mostHeading);
    }
}

} // namespace
