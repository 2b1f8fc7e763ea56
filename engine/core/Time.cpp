#include "engine/core/Time.h"

#include <algorithm>

namespace eng {

int Time::beginFrame(float measured) {
    float dt = deterministic_ ? fixedFrameTime() : std::clamp(measured, 0.0f, maxDelta_);
    deltaTime_ = dt;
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
