#pragma once
// Sandbox: drives a hinge motor with a fixed speed and torque and reports how the ride went:
// "distance" (m the body travelled along x), "upright" (the body never tilted more than maxTilt),
// "maxTilt" (deg, the largest tilt seen) and "airTime" (s with the wheel's ray finding no ground).
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/physics/HingeJoint2D.h"
#include "engine/physics/RigidBody2D.h"

namespace eng {

class ScriptedMotor : public Component {
public:
    Ref<HingeJoint2D> hinge;     ///< the driven hinge (the rear wheel's)
    Ref<RigidBody2D> body;       ///< the body whose travel and tilt are reported
    float motorSpeed = 900;      ///< deg/s; positive drives toward +x
    float maxMotorTorque = 150;  ///< N·m
    float startDelay = 0.5f;     ///< s before the motor starts (the rig settles)
    float stopAtX = 1e9f;        ///< m: beyond this x the motor brakes to a standstill
    float brakeTorque = 600;     ///< N·m the motor holds the wheel with beyond stopAtX
    float maxTilt = 75;          ///< deg counted as still upright
    float wheelRadius = 0.3f;    ///< m, for the ground ray of the air-time figure

    void onStart() override;
    void physicsStep() override;

    static void describe(Fields<ScriptedMotor>& f) {
        f("hinge", &ScriptedMotor::hinge);
        f("body", &ScriptedMotor::body);
        f("motorSpeed", &ScriptedMotor::motorSpeed);
        f("maxMotorTorque", &ScriptedMotor::maxMotorTorque);
        f("startDelay", &ScriptedMotor::startDelay);
        f("stopAtX", &ScriptedMotor::stopAtX);
        f("brakeTorque", &ScriptedMotor::brakeTorque);
        f("maxTilt", &ScriptedMotor::maxTilt);
        f("wheelRadius", &ScriptedMotor::wheelRadius);
    }

private:
    float startX_ = 0;
    float elapsed_ = 0;
    float seenTilt_ = 0;
    float air_ = 0;
};

}  // namespace eng
