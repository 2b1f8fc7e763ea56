#pragma once
// A slider: the connected body moves along one axis of this body and does not turn relative to it.
// With a SpringJoint2D between the same two bodies it makes a suspension: the bike's fork or swing arm
// slides on the body within limits and the spring carries the load (the wheel hinges to the fork).
#include "engine/physics/Joint2D.h"

namespace eng {

class SliderJoint2D : public Joint2D {
public:
    float angle = 90;  ///< deg, direction of the axis in this object's local space (90: along +y)
    bool useMotor = false;
    JointMotor2D motor;  ///< m/s and N
    bool useLimits = false;
    JointLimits2D limits;  ///< m along the axis, from where the joint was made

    float jointTranslation() const;  ///< m along the axis
    float jointSpeed() const;        ///< m/s

    static void describe(Fields<SliderJoint2D>& f) {
        describeBase(f);
        f("angle", &SliderJoint2D::angle);
        f("useMotor", &SliderJoint2D::useMotor);
        f("motor", &SliderJoint2D::motor);
        f("useLimits", &SliderJoint2D::useLimits);
        f("limits", &SliderJoint2D::limits);
    }

protected:
    b2Joint* create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;
    void apply() override;
};

}  // namespace eng
