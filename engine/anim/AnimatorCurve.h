#pragma once
// Sampling a keyed curve over normalised time. Keys are sorted by time; before the first key the
// curve holds the first value, after the last the last one. Smooth curves pass through every key
// with tangents from the neighbouring keys (flat at the ends of a clip that plays once; a looping
// curve whose keys span 0 to 1 continues through the loop point).
#include "engine/anim/AnimatorController.h"

#include <cstddef>
#include <vector>

namespace engine {

class AnimatorCurve {
public:
    template <class Key> static auto sample(const std::vector<Key>& keys, float t, AnimatorController::Interpolation mode, bool loop) {
        using Value = decltype(Key::v);
        const size_t n = keys.size();
        if (n == 0) return Value{};
        if (n == 1 || t <= keys.front().t) return keys.front().v;
        if (t >= keys.back().t) return keys.back().v;
        size_t i = 0;
        while (keys[i + 1].t <= t) ++i;
        const Key& a = keys[i];
        const Key& b = keys[i + 1];
        const float h = b.t - a.t;
        const float s = (t - a.t) / h;
        switch (mode) {
        case AnimatorController::Interpolation::Step:
            return a.v;
        case AnimatorController::Interpolation::Linear:
            return a.v + (b.v - a.v) * s;
        case AnimatorController::Interpolation::Smooth:
            break;
        }
        const Value ma = tangent(keys, i, loop);
        const Value mb = tangent(keys, i + 1, loop);
        const float s2 = s * s;
        const float s3 = s2 * s;
        return a.v * (2 * s3 - 3 * s2 + 1) + ma * (h * (s3 - 2 * s2 + s)) + b.v * (-2 * s3 + 3 * s2) + mb * (h * (s3 - s2));
    }

private:
    template <class Key> static auto tangent(const std::vector<Key>& keys, size_t i, bool loop) {
        using Value = decltype(Key::v);
        const size_t n = keys.size();
        const bool wraps = loop && n >= 3 && keys.front().t == 0.0f && keys.back().t == 1.0f;
        if (i == 0 || i == n - 1) {
            if (!wraps) return Value{};
            // The first and the last key are the same point of the loop: their neighbours are the
            // second key and the one before the last.
            const Key& next = keys[1];
            const Key& prev = keys[n - 2];
            return (next.v - prev.v) / (next.t + 1.0f - prev.t);
        }
        const Key& prev = keys[i - 1];
        const Key& next = keys[i + 1];
        const float span = next.t - prev.t;
        return span > 0.0f ? (next.v - prev.v) / span : Value{};
    }
};

} // namespace engine
