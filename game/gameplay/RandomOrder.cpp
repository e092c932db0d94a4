/*
 * Shuffles a copy of the spots by sorting on random keys, leaving the input as it was.
 */
#include "game/gameplay/RandomOrder.h"

#include "engine/core/Random.h"

#include <algorithm>
#include <cstdint>

namespace game {

std::vector<engine::Vector3> randomOrder(const std::vector<engine::Vector3>& spots, engine::Random& random) {
    struct Keyed {
        uint64_t hi, lo;
        engine::Vector3 spot;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(spots.size());
    for (const engine::Vector3& p : spots) {
        // One draw fills the upper 32 bits and another the lower: 1 above and 2 below give
        // 4294967298. Each spot uses four draws, so the generator's later output depends on the
        // number of spots.
        const uint64_t hi = (uint64_t{random.next()} << 32) | random.next();
        const uint64_t lo = (uint64_t{random.next()} << 32) | random.next();
        keyed.push_back({hi, lo, p});
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.hi != b.hi ? a.hi < b.hi : a.lo < b.lo; });
    std::vector<engine::Vector3> out;
    out.reserve(keyed.size());
    for (const Keyed& k : keyed)
        out.push_back(k.spot);
    return out;
}

} // namespace game
