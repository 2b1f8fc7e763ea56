/*
 * Formats a run's figures into panel lines, passing the measured ones through fixed, which cleans
 * them up first.
 */
#include "game/RunFigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string fixed(double v, int decimals) {
    char out[32];
    // NaN, infinity and negatives print as zero, so -0.4 gives "0"; 12.34 with one decimal gives
    // "12.3".
    std::snprintf(out, sizeof out, "%.*f", decimals, std::isfinite(v) ? std::max(v, 0.0) : 0.0);
    return out;
}

}  // namespace

std::array<std::string, 3> RunFigures::lines() const {
    const std::string dot = " · ";
    return {
        std::string(kDistance) + " " + fixed(distance, 0) + " " + kMetres + dot + kTopSpeed + " " +
            fixed(topSpeedKmh, 0) + " km/h",
        std::string(kAirtime) + " " + fixed(airtime, 1) + " " + kSeconds + dot + kFlips + " " +
            std::to_string(flips),
        std::string(kProps) + " " + std::to_string(props),
    };
}
