#include "engine/core/Random.h"

namespace eng {

Random::Random(std::optional<uint64_t> seed) : gen_(seed ? *seed : std::random_device{}()) {}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    return std::uniform_int_distribution<int>(lo, hi - 1)(gen_);
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    // uniform_real_distribution excludes its upper bound; map 53 random bits onto the closed range.
    double u = static_cast<double>(gen_() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
    return static_cast<float>(lo + (hi - lo) * u);
}

}  // namespace eng
