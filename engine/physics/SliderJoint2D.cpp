/*
 * Builds a Box2D prismatic joint between two bodies and keeps its motor and limits in line with
 * the component's fields. create() fixes the anchors, axis and reference angle once, while apply()
 * carries over the motor and limit settings and does nothing without a joint. A changed angle
 * field therefore has no effect through apply().
 */
#include "engine/physics/SliderJoint2D.h"

#include <box2d/box2d.h>

#include "engine/core/Registry.h"
#include "engine/physics/detail/FieldCheck.h"

namespace eng {

DR_COMPONENT(SliderJoint2D);

b2Joint* SliderJoint2D::create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
    b2PrismaticJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA.Set(localA.x, localA.y);
    def.localAnchorB.Set(localB.x, localB.y);
    // The axis is given in the object's local space; the body's frame has no scale.
    Vec3 w = node().transformDirection(Vec3(Vec2(1, 0).rotated(angle), 0));
    // The direction goes from object space to world space and then into body a's frame, where
    // Box2D expects a unit axis. On an unrotated object and body, an angle of 90 gives (0,1).
    b2Vec2 axis = a->GetLocalVector({w.x, w.y});
    axis.Normalize();
    def.localAxisA = axis;
    def.referenceAngle = referenceAngle(a, b);
    def.collideConnected = enableCollision;
    return world.CreateJoint(&def);
}

void SliderJoint2D::checkFields(physics_detail::FieldCheck& check) const {
    using namespace physics_detail;
    check.range("angle", angle, -1e6f, 1e6f)
        .range("motor", motor.motorSpeed, -kMaxSpeed, kMaxSpeed)
        .range("motor", motor.maxMotorTorque, -kMaxForce, kMaxForce)
        .range("limits", limits.min, -kMaxCoordinate, kMaxCoordinate)
        .range("limits", limits.max, -kMaxCoordinate, kMaxCoordinate);
}

void SliderJoint2D::apply() {
    auto* j = static_cast<b2PrismaticJoint*>(joint_);
    if (!j) return;
    if (j->IsMotorEnabled() != useMotor) j->EnableMotor(useMotor);
    j->SetMotorSpeed(motor.motorSpeed);
    j->SetMaxMotorForce(std::max(motor.maxMotorTorque, 0.0f));
    if (j->IsLimitEnabled() != useLimits) j->EnableLimit(useLimits);
    if (useLimits) {
        // Box2D requires lower <= upper, so a maximum below the minimum is raised to it: 0.2 and
        // 0.1 become 0.2 and 0.2, which locks the slide there.
        float lo = limits.min, hi = std::max(limits.max, limits.min);
        if (j->GetLowerLimit() != lo || j->GetUpperLimit() != hi) j->SetLimits(lo, hi);
    }
}

float SliderJoint2D::jointTranslation() const {
    auto* j = static_cast<b2PrismaticJoint*>(joint());
    return j ? j->GetJointTranslation() : 0;
}

float SliderJoint2D::jointSpeed() const {
    auto* j = static_cast<b2PrismaticJoint*>(joint());
    return j ? j->GetJointSpeed() : 0;
}

}  // namespace eng
