/*
 * Makes a Box2D revolute joint from the component's fields and reports its state in degrees.
 * create builds it with the reference angle the base class keeps, apply copies motor and limit
 * settings into the live joint, and the readers fetch it through joint(), which may build pending
 * objects first.
 */
#include "engine/physics/HingeJoint2D.h"

#include <box2d/box2d.h>

#include "engine/core/Registry.h"
#include "engine/physics/detail/FieldCheck.h"

namespace eng {

DR_COMPONENT(HingeJoint2D);

b2Joint* HingeJoint2D::create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
    b2RevoluteJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA.Set(localA.x, localA.y);
    def.localAnchorB.Set(localB.x, localB.y);
    // Box2D measures the joint angle from this value: if the bodies first met 0.3 rad apart and
    // are rebuilt at 0.5, the angle reads 0.2 rad instead of restarting at 0.
    def.referenceAngle = referenceAngle(a, b);
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

void HingeJoint2D::checkFields(physics_detail::FieldCheck& check) const {
    using namespace physics_detail;
    check.range("motor", motor.motorSpeed, -kMaxTurnRate, kMaxTurnRate)
        .range("motor", motor.maxMotorTorque, -kMaxForce, kMaxForce)
        .range("limits", limits.min, -1e6f, 1e6f)
        .range("limits", limits.max, -1e6f, 1e6f);
}

void HingeJoint2D::apply() {
    auto* j = static_cast<b2RevoluteJoint*>(joint_);
    if (!j) return;
    if (j->IsMotorEnabled() != useMotor) j->EnableMotor(useMotor);
    j->SetMotorSpeed(motor.motorSpeed * kDeg2Rad);
    j->SetMaxMotorTorque(std::max(motor.maxMotorTorque, 0.0f));
    if (j->IsLimitEnabled() != useLimits) j->EnableLimit(useLimits);
    if (useLimits) {
        // Box2D needs lower <= upper, so limits of 10 and -5 become 10 and 10.
        float lo = limits.min * kDeg2Rad, hi = std::max(limits.max, limits.min) * kDeg2Rad;
        if (j->GetLowerLimit() != lo || j->GetUpperLimit() != hi) j->SetLimits(lo, hi);
    }
}

float HingeJoint2D::jointAngle() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointAngle() * kRad2Deg : 0;
}

float HingeJoint2D::jointSpeed() const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    return j ? j->GetJointSpeed() * kRad2Deg : 0;
}

float HingeJoint2D::motorTorque(float dt) const {
    auto* j = static_cast<b2RevoluteJoint*>(joint());
    // Box2D scales the step's motor impulse by 1 / dt: 0.2 N·m·s over 0.02 s is 10 N·m.
    return j && dt > 0 ? j->GetMotorTorque(1 / dt) : 0;
}

}  // namespace eng
