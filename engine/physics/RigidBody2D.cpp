/*
 * Reads and drives the Box2D body of an object, converting between degrees here and radians in
 * Box2D. Enabling hands the component to the scene's physics world and disabling takes it out
 * again. State calls go through body(), which lets the world build pending objects first. When
 * there is still no body, getters fall back to the object's pose, the pending velocities or zero,
 * and forces are dropped. Setters and pushes first pass their arguments through accepts(), so a
 * bad number is turned away before it reaches Box2D.
 */
#include "engine/physics/RigidBody2D.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/LayerTable.h"
#include "engine/core/Registry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/FieldCheck.h"
#include "engine/physics/detail/UserData.h"

namespace eng {

DR_COMPONENT(RigidBody2D);

bool RigidBody2D::accepts(const char* call, std::initializer_list<float> values, float limit) {
    // The test is written as a negated <= because comparisons with NaN are false, so NaN is
    // refused together with infinities and oversized values. One bad value rejects the whole call.
    for (float v : values)
        if (!(std::abs(v) <= limit)) {
            if (world_)
                world_->refuse(*this,
                               std::string(call) + " was given " + physics_detail::FieldCheck::number(v) +
                                   ", beyond ±" + physics_detail::FieldCheck::number(limit),
                               "the call is ignored");
            return false;
        }
    return true;
}

void RigidBody2D::onEnable() {
    scene().extension<PhysicsWorld>().add(*this);
}

void RigidBody2D::onDisable() {
    if (world_) world_->remove(*this);
}

bool RigidBody2D::touchesLayers(uint32_t layerMask) const {
    b2Body* b = body();
    if (!b) return false;
    // Box2D also lists contacts whose shapes' bounding boxes merely overlap, hence the
    // IsTouching() test below.
    for (b2ContactEdge* e = b->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (!c->IsTouching() || !c->IsEnabled() || c->GetFixtureA()->IsSensor() ||
            c->GetFixtureB()->IsSensor())
            continue;
        // The body may be on either side of the contact, so the fixture that is not its own is
        // picked before the layer is looked up.
        b2Fixture* other = c->GetFixtureA()->GetBody() == b ? c->GetFixtureB() : c->GetFixtureA();
        const Collider2D* collider = physics_detail::colliderOf(other);
        if (collider && LayerTable::inMask(collider->node().layer(), layerMask)) return true;
    }
    return false;
}

b2Body* RigidBody2D::body() const {
    // Flushing makes a body created or changed earlier in the same frame usable at once. It can
    // still leave body_ null, so callers must test the result.
    if (!body_ && world_) world_->flush();
    return body_;
}

Vec2 RigidBody2D::position() const {
    if (b2Body* b = body()) return {b->GetPosition().x, b->GetPosition().y};
    return node().position().xy();
}

float RigidBody2D::rotation() const {
    if (b2Body* b = body()) return b->GetAngle() * kRad2Deg;
    // No body (switched off): the object's angle with the whole turns the last body had.
    float shown = node().eulerZ();
    // Adds the shortest turn from the kept angle to the shown one. With 720 degrees kept and 10
    // shown, the remainder of -710 by 360 is 10, which gives 730.
    return keptAngle_ * kRad2Deg + std::remainder(shown - keptAngle_ * kRad2Deg, 360.0f);
}

Vec2 RigidBody2D::velocity() const {
    if (b2Body* b = body()) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    return pendingVelocity_;
}

void RigidBody2D::setVelocity(Vec2 v) {
    if (!accepts("setVelocity", {v.x, v.y}, physics_detail::kMaxSpeed)) return;
    if (b2Body* b = body()) {
        b->SetLinearVelocity({v.x, v.y});
    } else {
        pendingVelocity_ = v;
    }
}

float RigidBody2D::angularVelocity() const {
    if (b2Body* b = body()) return b->GetAngularVelocity() * kRad2Deg;
    // The pending value is stored in degrees, as it was given, so unlike the body's own value it
    // needs no conversion.
    return pendingAngularVelocity_;
}

void RigidBody2D::setAngularVelocity(float degPerSecond) {
    if (!accepts("setAngularVelocity", {degPerSecond}, physics_detail::kMaxTurnRate)) return;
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

float RigidBody2D::inertia() const {
    b2Body* b = body();
    if (!b) return 0;
    b2Vec2 c = b->GetLocalCenter();
    // Parallel axis theorem: 20 kg·m² about the origin, with 2 kg centred 3 m away, leaves 20 - 2
    // * 9 = 2.
    return b->GetInertia() - b->GetMass() * b2Dot(c, c);  // Box2D's is about the body's origin
}

bool RigidBody2D::isAwake() const {
    b2Body* b = body();
    return b && b->IsAwake();
}

void RigidBody2D::wakeUp() {
    if (b2Body* b = body()) b->SetAwake(true);
}

void RigidBody2D::addForce(Vec2 force, ForceMode2D mode) {
    if (!accepts("addForce", {force.x, force.y}, physics_detail::kMaxForce)) return;
    b2Body* b = body();
    // A kinematic body is a dynamic one to Box2D and would respond to the push, so it has to be
    // stopped here.
    if (!b || kinematicEmulated()) return;
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        b->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void RigidBody2D::addForceAtPosition(Vec2 force, Vec2 point, ForceMode2D mode) {
    if (!accepts("addForceAtPosition", {force.x, force.y}, physics_detail::kMaxForce) ||
        !accepts("addForceAtPosition", {point.x, point.y}, physics_detail::kMaxCoordinate))
        return;
    b2Body* b = body();
    if (!b || kinematicEmulated()) return;
    // The point is meant in the object's current pose. When code moved the object since the last step (a
    // teleport the body takes only at the next step), it keeps its place relative to the object.
    if (node().transformVersion() != syncedVersion_) {
        Vec3 at = node().position();
        // Takes the point into the object's frame, then out again through the body's older pose.
        // For an object now at (10,0) turned by 90 degrees, the point (10,1) becomes (1,0)
        // locally; a body still at the origin and unturned gets the push at (1,0).
        Vec2 rel = (point - at.xy()).rotated(-node().eulerZ());
        b2Vec2 w = b->GetWorldPoint({rel.x, rel.y});
        point = {w.x, w.y};
    }
    if (mode == ForceMode2D::Impulse) {
        b->ApplyLinearImpulse({force.x, force.y}, {point.x, point.y}, true);
    } else {
        b->ApplyForce({force.x, force.y}, {point.x, point.y}, true);
    }
}

float RigidBody2D::angularImpulseAt(Vec2 impulse, Vec2 point) const {
    b2Body* b = body();
    if (!b) return 0;
    if (node().transformVersion() != syncedVersion_) {  // as addForceAtPosition reads a moved object
        Vec3 at = node().position();
        Vec2 rel = (point - at.xy()).rotated(-node().eulerAngles().z);
        b2Vec2 w = b->GetWorldPoint({rel.x, rel.y});
        point = {w.x, w.y};
    }
    b2Vec2 c = b->GetWorldCenter();
    // Lever arm cross impulse: an impulse of (0,3) applied 2 m to the right of the centre gives 2
    // * 3 = 6, counter-clockwise.
    return Vec2{point.x - c.x, point.y - c.y}.cross(impulse);
}

void RigidBody2D::addTorque(float torque, ForceMode2D mode) {
    if (!accepts("addTorque", {torque}, physics_detail::kMaxForce)) return;
    b2Body* b = body();
    if (!b || kinematicEmulated()) return;
    if (mode == ForceMode2D::Impulse) {
        b->ApplyAngularImpulse(torque, true);
    } else {
        b->ApplyTorque(torque, true);
    }
}

void RigidBody2D::movePosition(Vec2 p) {
    if (!accepts("movePosition", {p.x, p.y}, physics_detail::kMaxCoordinate)) return;
    // Only the target is stored here. The body is woken because Box2D does not move sleeping
    // bodies.
    movePos_ = p;
    wakeUp();
}

void RigidBody2D::moveRotation(float deg) {
    if (!accepts("moveRotation", {deg}, 1e6f)) return;
    moveRot_ = deg;
    wakeUp();
}

}  // namespace eng
