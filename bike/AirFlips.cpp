#include "bike/AirFlips.h"

#include <cmath>

void AirFlips::reset() {
    airtime = 0;
    flips = 0;
    newBike();
}

void AirFlips::newBike() {
    counting_ = landed_ = false;
    flight_ = 0;
}

void AirFlips::step(float bodyAngleDeg, bool airborne, float dt) {
    if (!airborne) {
        landed_ = true;
        flight_ = 0;
    } else if (landed_ && std::isfinite(dt) && dt > 0) {
        constexpr double kHair = 1e-6;  // five steps of 0.02 s in float add up to a hair under 0.1
        const bool wasFlight = flight_ >= kShortestFlight - kHair;
        flight_ += dt;
        if (wasFlight)
            airtime += dt;
        else if (flight_ >= kShortestFlight - kHair)
            airtime += flight_;  // a flight now: its first steps count too
    }
    if (!std::isfinite(bodyAngleDeg)) return;
    const double angle = bodyAngleDeg;
    if (!counting_) {
        counting_ = true;
        from_ = angle;
        return;
    }
    // Within one step a body turns far less than a turn; the loop only guards a body that was turned by code.
    while (angle - from_ >= 360) {
        ++flips;
        from_ += 360;
    }
    while (from_ - angle >= 360) {
        ++flips;
        from_ -= 360;
    }
}
