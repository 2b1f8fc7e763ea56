#pragma once
// A spring between the anchor points of the two bodies, with damping.
#include "engine/physics/Joint2D.h"

namespace eng {

class SpringJoint2D : public Joint2D {
public:
    float distance = 0;                 ///< m, rest length
    bool autoConfigureDistance = true;  ///< rest length = the anchors' distance when the joint is made
    float frequency = 4;                ///< Hz, the spring's natural frequency; 0: rigid
    float dampingRatio = 0.5f;          ///< 0 none, 1 critical

    float currentLength() const;  ///< m

    static void describe(Fields<SpringJoint2D>& f) {
        describeBase(f);
        f("distance", &SpringJoint2D::distance);
        f("autoConfigureDistance", &SpringJoint2D::autoConfigureDistance);
        f("frequency", &SpringJoint2D::frequency);
        f("dampingRatio", &SpringJoint2D::dampingRatio);
    }

protected:
    b2Joint* create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) override;
    void apply() override;
};

}  // namespace eng
