#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <bit>
#include <cstdint>
#include <string_view>

namespace testsupport {

// 64-bit FNV-1a over the bit patterns of simulation state: two runs hash alike only if every float
// they fed in is the same bit for bit.
struct StateHash {
    uint64_t value = 1469598103934665603ull;
    void add(uint32_t bits) {
        for (int i = 0; i < 4; ++i) {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
    void add(float f) { add(std::bit_cast<uint32_t>(f)); }
    void add(const engine::Vector3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    void add(const engine::Quaternion& q) {
        add(q.x);
        add(q.y);
        add(q.z);
        add(q.w);
    }
    void add(std::string_view s) {
        for (char c : s)
            add(static_cast<uint32_t>(static_cast<unsigned char>(c)));
    }
};

} // namespace testsupport
