#pragma once
// Sampling a keyed curve over normalised time. Keys are sorted by time; before the first key the
// curve holds the first value, after the last the last one. Smooth curves pass through every key
// with tangents from the neighbouring keys, flat at peaks and troughs and never overshooting (a wing
// keyed to stop at 60 degrees stops there); flat at the ends of a clip that plays once, while a
// looping curve whose keys span 0 to 1 runs on through the loop point.
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {

class AnimatorCurve {
public:
    template <class Key>
    static auto sample(const std::vector<Key>& keys, float t, AnimatorController::Interpolation mode,
                       bool loop) {
        using Value = decltype(Key::v);
        const size_t n = keys.size();
        if (n == 0) return Value{};
        if (n == 1 || t <= keys.front().t) return keys.front().v;
        if (t >= keys.back().t) return keys.back().v;
        size_t i = 0;
        while (keys[i + 1].t <= t)
            ++i;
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
        return a.v * (2 * s3 - 3 * s2 + 1) + ma * (h * (s3 - 2 * s2 + s)) + b.v * (-2 * s3 + 3 * s2) +
               mb * (h * (s3 - s2));
    }

private:
    // The tangent at key i: the slope between its neighbours, made flat where the key is a peak or
    // a trough and limited so the curve never overshoots its keys.
    template <class Key> static auto tangent(const std::vector<Key>& keys, size_t i, bool loop) {
        using Value = decltype(Key::v);
        const size_t n = keys.size();
        if (i > 0 && i < n - 1)
            return limited(keys[i - 1].v, keys[i].v, keys[i + 1].v, keys[i].t - keys[i - 1].t,
                           keys[i + 1].t - keys[i].t);
        if (!(loop && n >= 3 && keys.front().t == 0.0f && keys.back().t == 1.0f)) return Value{};
        // The first and the last key are the same point of the loop: their neighbours are the
        // second key and the one before the last.
        const Key& prev = keys[n - 2];
        const Key& next = keys[1];
        return limited(prev.v, keys[i].v, next.v, 1.0f - prev.t, next.t);
    }

    static float limited(float prev, float here, float next, float before, float after) {
        if (!(before > 0.0f) || !(after > 0.0f)) return 0.0f;
        const float in = (here - prev) / before;
        const float out = (next - here) / after;
        if (in * out <= 0.0f) return 0.0f;
        const float m = (next - prev) / (before + after);
        const float bound = 3.0f * std::min(std::fabs(in), std::fabs(out));
        return std::fabs(m) > bound ? (m > 0 ? bound : -bound) : m;
    }
    static Vector3 limited(const Vector3& prev, const Vector3& here, const Vector3& next, float before,
                           float after) {
        return {limited(prev.x, here.x, next.x, before, after),
                limited(prev.y, here.y, next.y, before, after),
                limited(prev.z, here.z, next.z, before, after)};
    }
};

} // namespace engine
