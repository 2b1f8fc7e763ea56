#pragma once
// A hinge: the two bodies share the anchor point and turn freely about it, optionally driven by a motor
// and held within angle limits.
//
// Sign convention: the joint angle is the connected body's rotation relative to this object's body, so on a
// wheel hinged to the bike body a POSITIVE motor speed turns the wheel clockwise relative to the body and
// drives the bike toward +x when the wheels stand on the ground. jointAngle() and jointSpeed() grow in the
// same direction as the motor speed.
#include "engine/physics/Joint2D.h"

namespace eng {

class HingeJoint2D : public Joint2D {
public:
    bool useMotor = false;   ///< drive the hinge with motor
    JointMotor2D motor;      ///< deg/s and N·m
    bool useLimits = false;  ///< hold jointAngle within limits
    JointLimits2D limits;    ///< deg

    /// deg, the connected body's rotation relative to this body since the joint was made (accumulated).
    float jointAngle() const;
    float jointSpeed() const;           ///< deg/s
    float motorTorque(float dt) const;  ///< N·m the motor applied in the last step of dt s

    static void describe(Fields<HingeJoint2D>& f) {
        describeBase(f);
        f("useMotor", &HingeJoint2D::useMotor);
        f("motor", &HingeJoint2D::motor);
        f("useLimits", &HingeJoint2D::useLimits);
        f("limits", &HingeJoint2D::limits);
    }

protected:
    b2Joint* create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;
    void apply() override;
};

}  // namespace eng
