/*
 * Owns a scene's Box2D world and the helpers around it, and runs them in a fixed order. Components
 * register through add and remove, which pass to the builder; flush has it build what is pending.
 * fixedStep syncs objects in, steps, syncs poses out and then delivers the contact events. Queries
 * flush first and read the same Box2D world; the builder's change count, raised around each step,
 * tells raycast when a remembered answer is out of date.
 */
#include "engine/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Joint2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/ContactBook.h"
#include "engine/physics/detail/DebugStrokes.h"
#include "engine/physics/detail/RayMemo.h"
#include "engine/physics/detail/StepSync.h"
#include "engine/physics/detail/UserData.h"
#include "engine/physics/detail/WorldBuilder.h"
#include "engine/physics/detail/WorldQueries.h"

namespace eng {

// The order of the members matters: the builder borrows the world and the contact book, and the
// synchroniser borrows the builder, so each must exist before its user.
PhysicsWorld::PhysicsWorld(Scene& scene)
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      contacts_(std::make_unique<physics_detail::ContactBook>(scene.engine().layers())),
      builder_(std::make_unique<physics_detail::WorldBuilder>(*this, *world_, *contacts_)),
      sync_(std::make_unique<physics_detail::StepSync>(*builder_)),
      rays_(std::make_unique<physics_detail::RayMemo>()) {
    world_->SetContactListener(contacts_.get());
    world_->SetContactFilter(contacts_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Members are destroyed in reverse order, the contact book before the Box2D world, so the
    // world must let go of it here.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
}

Vec2 PhysicsWorld::gravity() const {
    return physics_detail::toVec(world_->GetGravity());
}
void PhysicsWorld::setGravity(Vec2 g) {
    world_->SetGravity({g.x, g.y});
}
size_t PhysicsWorld::bodyCount() const {
    return static_cast<size_t>(world_->GetBodyCount());
}

void PhysicsWorld::add(RigidBody2D& rb) {
    builder_->add(rb);
}
void PhysicsWorld::remove(RigidBody2D& rb) {
    builder_->remove(rb);
}
void PhysicsWorld::add(Collider2D& c) {
    builder_->add(c);
}
void PhysicsWorld::remove(Collider2D& c) {
    builder_->remove(c);
}
void PhysicsWorld::add(Joint2D& j) {
    builder_->add(j);
}
void PhysicsWorld::remove(Joint2D& j) {
    builder_->remove(j);
}
void PhysicsWorld::markDirty(Collider2D& c, bool propagate) {
    builder_->markDirty(c, propagate);
}
void PhysicsWorld::refuse(const Component& c, const std::string& problem, const char* outcome) {
    builder_->refuse(c, problem, outcome);
}
void PhysicsWorld::flush() {
    builder_->flush();
}

void PhysicsWorld::componentRemoved(Component& c) {
    if (auto* rb = dynamic_cast<RigidBody2D*>(&c)) {
        // world_ tells whether the component is still registered here; one that is not is left
        // alone.
        if (rb->world_ == this) remove(*rb);
    } else if (auto* col = dynamic_cast<Collider2D*>(&c)) {
        if (col->world_ == this) remove(*col);
    } else if (auto* j = dynamic_cast<Joint2D*>(&c)) {
        if (j->world_ == this) remove(*j);
    }
}

std::optional<Vec2> PhysicsWorld::ghostFor(const EdgeCollider2D& self, Vec2 worldEnd, bool leftEnd) const {
    return builder_->ghostFor(self, worldEnd, leftEnd);
}

void PhysicsWorld::fixedStep(Scene&, float dt) {
    if (dt <= 0) return;
    // Outdates the rays remembered between steps before the sync moves anything.
    builder_->countChange();
    sync_->beforeStep(dt);
    world_->Step(dt, velocityIterations, positionIterations);
    builder_->countChange();  // what the step's contact events do asks rays of the moved world
    contacts_->age();
    sync_->afterStep();
    // Comes last, when Box2D is no longer stepping and the poses are written back: handlers may
    // then change bodies, and they see objects where the step left them.
    contacts_->dispatch();
}

void PhysicsWorld::debugLines(std::vector<DebugLine2D>& out) {
    flush();
    physics_detail::debugStrokes(*world_, out);
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float length,
                                                  uint32_t layerMask, bool includeTriggers) {
    flush();
    const physics_detail::RayMemo::Ray ray{origin, direction, length, layerMask, includeTriggers};
    // find yields a pointer to an optional, so a remembered miss counts as an answer too and saves
    // the cast.
    if (const auto* known = rays_->find(ray, builder_->changes(), Node::layerChanges())) return *known;
    auto hit = physics_detail::raycast(*world_, origin, direction, length, layerMask, includeTriggers);
    rays_->keep(ray, hit);
    return hit;
}

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, uint32_t layerMask, bool includeTriggers) {
    flush();
    return physics_detail::overlapPoint(*world_, point, layerMask, includeTriggers);
}

std::string PhysicsWorld::libraryVersion() {
    return "Box2D " + std::to_string(b2_version.major) + "." + std::to_string(b2_version.minor) + "." +
           std::to_string(b2_version.revision);
}

}  // namespace eng
