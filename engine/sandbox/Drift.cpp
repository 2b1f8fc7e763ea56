/*
 * Moves its node along velocity each frame and, with a positive span, reverses whenever the
 * distance covered reaches it.
 */
#include "engine/sandbox/Drift.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng {

DR_COMPONENT(Drift);

void Drift::onStart() {
    travelled_ = 0;
    sign_ = 1;
}

void Drift::update() {
    float dt = engine().time().deltaTime();
    float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    node().setPosition(node().position() + velocity * (sign_ * dt));
    // Speed is a length, so the distance grows on the way back too.
    travelled_ += speed * dt;
    if (span > 0 && travelled_ >= span) {
        travelled_ = 0;
        sign_ = -sign_;
    }
}

}  // namespace eng
