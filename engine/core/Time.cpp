#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

int Time::beginFrame(float measured) {
    double dt = deterministic_ ? (targetFrameRate_ > 0 ? 1.0 / targetFrameRate_ : 1.0 / 60)
                               : static_cast<double>(std::clamp(measured, 0.0f, maxDelta_));
    deltaTime_ = static_cast<float>(dt);
    time_ += dt;
    ++frameCount_;
    accumulator_ += dt;
    // A hair of tolerance so that 0.02 + 0.02 + ... in floating point still yields whole steps.
    int steps = static_cast<int>((accumulator_ + 1e-9) / fixedDeltaTime_);
    if (steps > maxSteps_) {
        steps = maxSteps_;
        accumulator_ = 0;  // drop the backlog rather than spiral
    } else {
        accumulator_ = std::max(0.0, accumulator_ - steps * static_cast<double>(fixedDeltaTime_));
    }
    return steps;
}

void Time::endFixedStep() {
    fixedTime_ += fixedDeltaTime_;
    inFixedStep_ = false;
}

}  // namespace eng
