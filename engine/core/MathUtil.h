#pragma once
// Scalar helpers shared by the whole game. Angles are in degrees throughout.
#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

struct MathUtil {
    static constexpr float kPi = 3.14159265358979323846f;
    static constexpr float kDegToRad = kPi / 180.0f;
    static constexpr float kRadToDeg = 180.0f / kPi;
    // The smallest positive normal float: lengths and dot products above it count as non-zero.
    static constexpr float kSmallest = std::numeric_limits<float>::min();
    // Vectors not longer than this normalise to zero.
    static constexpr float kNormalizeEpsilon = 1e-5f;

    static float clamp(float x, float lo, float hi) { return std::min(std::max(x, lo), hi); }
    static float clamp01(float x) { return clamp(x, 0.0f, 1.0f); }
    // a + (b - a) * t with t clamped to [0, 1].
    static float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
    static float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Where t lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float inverseLerp(float a, float b, float t) { return a != b ? clamp01((t - a) / (b - a)) : 0.0f; }
    static float moveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + (target > current ? maxDelta : -maxDelta);
    }
    // Wraps an angle into [-180, 180).
    static float wrapAngle(float degrees) {
        float a = std::fmod(degrees + 180.0f, 360.0f);
        if (a < 0) a += 360.0f;
        return a - 180.0f;
    }
    // Shortest signed difference from one angle to another, in [-180, 180).
    static float deltaAngle(float from, float to) { return wrapAngle(to - from); }
    static float sign(float x) { return x >= 0.0f ? 1.0f : -1.0f; }
    static bool approximately(float a, float b) {
        return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kSmallest * 8.0f);
    }
};

} // namespace engine
