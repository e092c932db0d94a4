#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A seedable random source (xoshiro128**). The game draws from `Random::global()`, seeded from
// `--seed`; tests make their own.
class Random {
public:
    explicit Random(uint64_t seed = 0x5eed);

    void seed(uint64_t seed);
    uint32_t next();
    // Uniform in [0, 1].
    float value();
    // Uniform in [lo, hi].
    float range(float lo, float hi);
    // Uniform in [lo, hi) for integers; lo when hi <= lo.
    int range(int lo, int hi);
    // Shuffles a list into a uniformly random order.
    template <class T> void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(range(0, static_cast<int>(i)));
            std::swap(items[i - 1], items[j]);
        }
    }

    static Random& global();

private:
    uint32_t s_[4];
};

} // namespace engine
