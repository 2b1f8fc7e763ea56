/*
 * Registers a joint with the scene's physics world while it is enabled and keeps the rest angle
 * that rebuilds of its Box2D joint reuse.
 */
#include "engine/physics/Joint2D.h"

#include <box2d/box2d.h>

#include "engine/physics/PhysicsWorld.h"

namespace eng {

void Joint2D::onEnable() {
    scene().extension<PhysicsWorld>().add(*this);
}

void Joint2D::onDisable() {
    if (world_) world_->remove(*this);
    referenceAngle_.reset();  // switched on again, it starts afresh
}

b2Joint* Joint2D::joint() const {
    if (!joint_ && world_) world_->flush();
    return joint_;
}

float Joint2D::referenceAngle(b2Body* a, b2Body* b) {
    const RigidBody2D* other = connectedBody.get();
    // An angle kept for another connected body means nothing here, so it is measured anew from the
    // current poses.
    if (!referenceAngle_ || referenceFor_ != other) {
        referenceAngle_ = b->GetAngle() - a->GetAngle();
        referenceFor_ = other;
    }
    return *referenceAngle_;
}

bool Joint2D::connected() const {
    return joint() != nullptr;
}

}  // namespace eng
