#pragma once
// The game's random numbers: unseeded by default, seeded with --seed for repeatable runs.
#include <cstdint>
#include <optional>
#include <random>

namespace eng {

class Random {
public:
    explicit Random(std::optional<uint64_t> seed = std::nullopt);
    void seed(uint64_t s) { gen_.seed(s); }
    /// An integer in [lo, hi): the upper bound excluded; lo when hi <= lo.
    int range(int lo, int hi);
    /// A float in [lo, hi]: both bounds included.
    float range(float lo, float hi);
    /// A float in [0, 1].
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 gen_;
};

}  // namespace eng
