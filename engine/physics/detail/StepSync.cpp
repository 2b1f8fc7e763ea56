/*
 * Carries state between components and Box2D on both sides of a simulation step. Differences are
 * found by comparing a component's fields and its node's transform version with the copies noted
 * when they were last applied. Small differences are written straight to Box2D, while larger ones
 * mark objects dirty for the WorldBuilder, whose flush runs before the joints are updated. After
 * the step the new poses are written to the nodes and the versions noted again, so that these
 * writes do not pass for moves by code.
 */
#include "engine/physics/detail/StepSync.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/LayerTable.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/FieldCheck.h"
#include "engine/physics/detail/WorldBuilder.h"

namespace eng::physics_detail {

// Bodies go first because rebuilding one marks its colliders dirty, and syncCollider then leaves
// those to the flush. Joint settings come last so that they also reach joints the flush has just
// built.
void StepSync::beforeStep(float dt) {
    for (RigidBody2D* rb : builder_.bodies()) syncBody(*rb, dt);
    for (Collider2D* c : builder_.colliders()) syncCollider(*c);
    builder_.flush();
    applyJointSettings();
}

void StepSync::syncBody(RigidBody2D& rb, float dt) {
    if (!rb.body_) {
        if (rb.refused_) builder_.requestFlush();  // try again: code may have put its values right
        return;
    }
    // A rebuild takes pose and settings afresh from the object, so nothing is left to carry over
    // here.
    if (rb.bodyType != rb.builtType_) {
        builder_.rebuildBody(rb);
        return;
    }
    applyChangedSettings(rb);
    carryMove(rb);
    driveToTargets(rb, dt);
}

void StepSync::applyChangedSettings(RigidBody2D& rb) {
    if (rb.gravityScale == rb.builtGravity_ && rb.linearDamping == rb.builtLinDamp_ &&
        rb.angularDamping == rb.builtAngDamp_ && rb.fixedRotation == rb.builtFixed_ &&
        rb.mass == rb.builtMass_)
        return;
    // The new values are checked before Box2D sees them. On a fault the built values stay as they
    // were, so the difference is found again next step, but refuse logs a repeated problem once.
    FieldCheck check;
    WorldBuilder::checkSettings(check, rb);
    if (check.ok())
        builder_.applySettings(rb);
    else
        builder_.refuse(rb, check.problem(), "the change is ignored");
}

void StepSync::carryMove(RigidBody2D& rb) {
    Node& n = rb.node();
    const uint64_t v = n.transformVersion();
    if (v == rb.syncedVersion_) return;
    const Vec3 p = n.position();
    const float angle = n.eulerZ();
    FieldCheck pose;
    WorldBuilder::checkPose(pose, p.xy(), angle);
    if (!pose.ok()) {
        builder_.refuse(rb, pose.problem(), "the move is ignored");
        rb.syncedVersion_ = v;  // the body's own pose goes back to the object after the step
        return;
    }
    b2Body* b = rb.body_;
    // The body's whole turns are kept: a body at 725 degrees whose object is set to 10 degrees
    // goes to 730, not 10.
    b->SetTransform({p.x, p.y}, WorldBuilder::accumulatedAngle(b->GetAngle(), angle));
    b->SetAwake(true);
    rb.syncedVersion_ = v;
}

void StepSync::driveToTargets(RigidBody2D& rb, float dt) {
    if (!rb.movePos_ && !rb.moveRot_) return;
    b2Body* b = rb.body_;
    b2Vec2 vel = b->GetLinearVelocity();
    float w = b->GetAngularVelocity();
    // Distance over time: a target 0.1 m away with dt = 0.02 s needs 5 m/s. An axis of motion
    // without a target keeps its present velocity.
    if (rb.movePos_) vel = (1 / dt) * (b2Vec2(rb.movePos_->x, rb.movePos_->y) - b->GetPosition());
    if (rb.moveRot_) w = (WorldBuilder::accumulatedAngle(b->GetAngle(), *rb.moveRot_) - b->GetAngle()) / dt;
    b->SetLinearVelocity(vel);
    b->SetAngularVelocity(w);
}

void StepSync::syncCollider(Collider2D& c) {
    if (c.dirty_) return;
    Node& n = c.node();
    if (n.layer() != c.builtLayer_) {
        c.builtLayer_ = std::clamp(n.layer(), 0, LayerTable::kCount - 1);
        // Box2D caches its filter decisions in existing contacts, so they must be judged again
        // under the new layer.
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }
    if (!c.ownBody_) {
        // A rider's weight leaned by code moves the body's centre of mass with it.
        if (n.transformVersion() != c.syncedVersion_ && WorldBuilder::movedInBody(c))
            builder_.markDirty(c, false);
        return;
    }
    const uint64_t v = n.transformVersion();
    if (v == c.syncedVersion_) return;
    const Vec3 p = n.position();
    const float angle = n.eulerZ();
    FieldCheck pose;
    WorldBuilder::checkPose(pose, p.xy(), angle);
    // The rebuild is propagated, so chains joined to the old or new ends refresh their ghosts too.
    if (c.isEdge()) {
        builder_.markDirty(c, true);  // ghost vertices depend on where the neighbours are
    } else if (n.lossyScale() != c.builtScale_ || !pose.ok()) {  // the rebuild says what is wrong
        // Scale is baked into the shapes, so a change of it cannot be applied by moving the body.
        builder_.markDirty(c, false);
    } else {
        // A static body needs no count of whole turns, so the angle is set directly. Moving it
        // does not wake sleeping bodies, hence the call to wakeTouching.
        c.ownBody_->SetTransform({p.x, p.y}, angle * kDeg2Rad);
        c.syncedVersion_ = v;
        builder_.wakeTouching(c.ownBody_);
    }
}

void StepSync::applyJointSettings() {
    for (Joint2D* j : builder_.joints()) {
        if (!j->joint_) continue;
        FieldCheck check;
        j->checkFields(check);
        if (check.ok())
            j->apply();
        else
            builder_.refuse(*j, check.problem(), "the change is ignored");
    }
}

void StepSync::afterStep() {
    // Parents must be written before children: a child's world pose set first would be shifted
    // again by its parent's move.
    builder_.orderBodiesByDepth();
    for (RigidBody2D* rb : builder_.bodies()) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        // An emulated kinematic body is stopped once its step to the target is over, or it would
        // coast on in the next step.
        if (rb->movePos_ || rb->moveRot_) {
            // A body moved to a target keeps the velocity it had been given.
            if (rb->movePos_)
                b->SetLinearVelocity(rb->kinematicEmulated() ? b2Vec2_zero : b->GetLinearVelocity());
            if (rb->moveRot_ && rb->kinematicEmulated()) b->SetAngularVelocity(0);
            rb->movePos_.reset();
            rb->moveRot_.reset();
        }
        Node& n = rb->node();
        b2Vec2 p = b->GetPosition();
        Vec3 old = n.position();
        // Box2D has no depth axis, so the object keeps its own z.
        n.setPosition({p.x, p.y, old.z});
        n.setRotation(Quat::fromAngleZ(b->GetAngle() * kRad2Deg));
    }
    // Versions are noted in a second pass, after the last pose is written, so that no write above
    // can be mistaken for a move by code.
    for (RigidBody2D* rb : builder_.bodies())
        if (rb->body_) rb->syncedVersion_ = rb->node().transformVersion();
    for (Collider2D* c : builder_.colliders())
        if (c->ownBody_) c->syncedVersion_ = c->node().transformVersion();
}

}  // namespace eng::physics_detail
