#include "engine/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

DR_COMPONENT(RigidBody2D);

void RigidBody2D::onEnable() {
    scene().extension<PhysicsWorld>().add(*this);
}

void RigidBody2D::onDisable() {
    if (world_) world_->remove(*this);
}

b2Body* RigidBody2D::body() const {
    if (!body_ && world_) world_->flush();
    return body_;
}

Vec2 RigidBody2D::position() const {
    if (b2Body* b = body()) return {b->GetPosition().x, b->GetPosition().y};
    return node().position().xy();
}

float RigidBody2D::rotation() const {
    if (b2Body* b = body()) return b->GetAngle() * kRad2Deg;
    return node().eulerAngles().z;
}

Vec2 RigidBody2D::velocity() const {
    if (b2Body* b = body()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return pendingVelocity_;
}

void RigidBody2D::setVelocity(Vec2 v) {
    if (b2Body* b = body()) {
        b->SetLinearVelocity({v.x, v.y});
    } else {
        pendingVelocity_ = v;
    }
}

float RigidBody2D::angularVelocity() const {
    if (b2Body* b = body()) return b->GetAngularVelocity() * kRad2Deg;
    return pendingAngularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degPerSecond) {
    if (b2Body* b = body()) {
        b->SetAngularVelocity(degPerSecond * kDeg2Rad);
    } else {
        pendingAngularVelocity_ = degPerSecond;
    }
}

Vec2 RigidBody2D::worldCenterOfMass() const {
    if (b2Body* b = body()) return {b->GetWorldCenter().x, b->GetWorldCenter().y};
    return position();
}

float RigidBody2D::currentMass() const {
    b2Body* b = body();
    return b ? b->GetMass() : 0;
}

bool RigidBody2D::isAwake() const {
    b2Body* b = body();
    return b && b->IsAwake();
}

void RigidBody2D::wakeUp() {
    if (b2Body* b = body()) b->SetAwake(true);
}

void RigidBody2D::addForce(Vec2 force, ForceMode2D mode) {
    b2Body* b = body();
    if (!b || kinematicEmulated()) return;
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        b->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void RigidBody2D::addForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    b2Body* b = body();
    if (!b || kinematicEmulated()) return;
    // The point is meant in the object's current pose. When code moved the object since the last step (a
    // teleport the body takes only at the next step), it keeps its place relative to the object.
    if (node().transformVersion() != syncedVersion_) {
        Vec3 at = node().position();
        Vec2 rel = (point - at.xy()).rotated(-node().eulerAngles().z);
        b2Vec2 w = b->GetWorldPoint({rel.x, rel.y});
        point = {w.x, w.y};
    }
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulse({force.x, force.y}, {point.x, point.y}, true);
    } else {
        b->ApplyForce({force.x, force.y}, {point.x, point.y}, true);
    }
}

void RigidBody2D::addTorque(float torque, ForceMode2D mode) {
    b2Body* b = body();
    if (!b || kinematicEmulated()) return;
    if (mode == ForceMode2D::Impulse) {
        b->ApplyAngularImpulse(torque, true);
    } else {
        b->ApplyTorque(torque, true);
    }
}

void RigidBody2D::movePosition(Vec2 p) {
    movePos_ = p;
    wakeUp();
}

void RigidBody2D::moveRotation(float deg) {
    moveRot_ = deg;
    wakeUp();
}

}  // namespace eng
