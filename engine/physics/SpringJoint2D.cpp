/*
 * Builds a Box2D distance joint that acts as a damped spring, and updates it from the component's
 * fields. create() settles the rest length, and apply() reads the same distance field afterwards,
 * recomputing stiffness and damping from frequency and damping ratio.
 */
#include "engine/physics/SpringJoint2D.h"

#include <box2d/box2d.h>

#include "engine/core/Registry.h"
#include "engine/physics/detail/FieldCheck.h"

namespace eng {

DR_COMPONENT(SpringJoint2D);

b2Joint* SpringJoint2D::create(b2World& world, b2Body* a, b2Body* b, Vec2 localA, Vec2 localB) {
    b2DistanceJointDef def;
    def.bodyA = a;
    def.bodyB = b;
    def.localAnchorA.Set(localA.x, localA.y);
    def.localAnchorB.Set(localB.x, localB.y);
    float now = b2Distance(a->GetWorldPoint(def.localAnchorA), b->GetWorldPoint(def.localAnchorB));
    // The measured length is written back to the field; otherwise apply() would set the joint to
    // the old value.
    if (autoConfigureDistance) distance = now;
    def.length = std::max(distance, b2_linearSlop);
    // The length limits are left wide open so that only the spring acts.
    def.minLength = 0;
    def.maxLength = FLT_MAX;
    def.collideConnected = enableCollision;
    b2LinearStiffness(def.stiffness, def.damping, frequency, dampingRatio, a, b);
    return world.CreateJoint(&def);
}

void SpringJoint2D::checkFields(physics_detail::FieldCheck& check) const {
    using namespace physics_detail;
    check.range("distance", distance, 0, kMaxSize)
        .range("frequency", frequency, 0, 1e4f)
        .range("dampingRatio", dampingRatio, 0, 1e4f);
}

void SpringJoint2D::apply() {
    auto* j = static_cast<b2DistanceJoint*>(joint_);
    if (!j) return;
    float k = 0, c = 0;
    if (frequency > 0) {
        // Both values depend on the bodies' masses, so they are recomputed here to follow a
        // changed mass.
        b2LinearStiffness(k, c, frequency, dampingRatio, j->GetBodyA(), j->GetBodyB());
    } else {
        // Rigid: no spring; the rod keeps the rest length.
        j->SetMinLength(distance);
        j->SetMaxLength(distance);
    }
    if (j->GetStiffness() != k) j->SetStiffness(k);
    if (j->GetDamping() != c) j->SetDamping(c);
    // Box2D stores a length no shorter than the slop. Comparing with the bare distance would find
    // a difference on every call for a distance of 0, and SetLength() clears the joint's
    // accumulated impulse.
    if (j->GetLength() != std::max(distance, b2_linearSlop)) j->SetLength(distance);
}

float SpringJoint2D::currentLength() const {
    auto* j = static_cast<b2DistanceJoint*>(joint());
    return j ? j->GetCurrentLength() : 0;
}

}  // namespace eng
