#include "engine/sandbox/ScriptedMotor.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

DR_COMPONENT(ScriptedMotor);

void ScriptedMotor::onStart() {
    if (body) startX_ = body->position().x;
}

void ScriptedMotor::physicsStep() {
    if (!hinge || !body) return;
    float dt = engine().time().fixedDeltaTime();
    elapsed_ += dt;
    bool stop = body->position().x > stopAtX;
    hinge->useMotor = true;
    if (elapsed_ < startDelay || stop) {
        hinge->motor = {0, stop ? brakeTorque : 0};
    } else {
        hinge->motor = {motorSpeed, maxMotorTorque};
    }
    float tilt = std::abs(std::remainder(body->rotation(), 360.0f));
    seenTilt_ = std::max(seenTilt_, tilt);
    Vec2 wheel = hinge->node().position().xy();
    if (!scene().extension<PhysicsWorld>().raycast(
            wheel, {0, -1}, wheelRadius + 0.05f, ~0u & ~engine().layers().mask({"Bike", "后车轮", "前车轮"})))
        air_ += dt;
    engine().report("distance", body->position().x - startX_);
    engine().report("upright", seenTilt_ <= maxTilt);
    engine().report("maxTilt", seenTilt_);
    engine().report("airTime", air_);
}

}  // namespace eng
