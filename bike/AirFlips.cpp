#include "bike/AirFlips.h"

#include <cmath>

void AirFlips::reset() {
    airtime = 0;
    flips = 0;
    counting_ = false;
}

void AirFlips::newBike() {
    counting_ = false;
}

void AirFlips::step(float bodyAngleDeg, bool airborne, float dt) {
    if (airborne && std::isfinite(dt) && dt > 0) airtime += dt;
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
