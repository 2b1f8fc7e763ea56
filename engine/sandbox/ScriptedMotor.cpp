/*
 * Each physics step picks one of three motor states for the hinge (idle, drive, brake) from the
 * elapsed time and the body's x, then updates the running tilt and air-time totals and reports
 * them. Nothing runs until both references resolve.
 */
#include "engine/sandbox/ScriptedMotor.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

DR_COMPONENT(ScriptedMotor);

void ScriptedMotor::onStart() {
    if (RigidBody2D* b = body.get()) startX_ = b->position().x;
}

void ScriptedMotor::physicsStep() {
    HingeJoint2D* h = hinge.get();
    RigidBody2D* b = body.get();
    if (!h || !b) return;
    float dt = engine().time().fixedDeltaTime();
    elapsed_ += dt;
    bool stop = b->position().x > stopAtX;
    h->useMotor = true;
    if (elapsed_ < startDelay || stop) {
        // Braking wins over the start delay; during the delay alone the torque is 0, so the motor
        // leaves the wheel free.
        h->motor = {0, stop ? brakeTorque : 0};
    } else {
        h->motor = {motorSpeed, maxMotorTorque};
    }
    // Folds any rotation into 0..180: 350 degrees counts as a tilt of 10, and a full flip returns
    // to 0.
    float tilt = std::abs(std::remainder(b->rotation(), 360.0f));
    seenTilt_ = std::max(seenTilt_, tilt);
    Vec2 wheel = h->node().position().xy();
    if (!scene().extension<PhysicsWorld>().raycast(
            wheel, {0, -1}, wheelRadius + 0.05f, ~0u & ~engine().layers().mask({"Bike", "后车轮", "前车轮"})))
        air_ += dt;
    engine().report("distance", b->position().x - startX_);
    engine().report("upright", seenTilt_ <= maxTilt);
    engine().report("maxTilt", seenTilt_);
    engine().report("airTime", air_);
}

}  // namespace eng
