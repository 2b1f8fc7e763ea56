#pragma once
// Internal to the physics module (not part of its API): the world's bodies, colliders and joints, and how
// they become Box2D objects. Components join when enabled and leave when disabled; a change marks what it
// touches, and flush() builds what is pending: new bodies, then colliders (on the nearest body on their
// object or above it, or as static ground of their own; chains whose geometry changed first tell the
// chains meeting them to refresh their ghost vertices), then masses, then joints. A body, collider or joint
// whose values Box2D must not see is left out with one error line per fault (FieldCheck.h).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

class b2Body;
class b2World;

namespace eng {

class Collider2D;
class Component;
class EdgeCollider2D;
class Joint2D;
class Node;
class PhysicsWorld;
class RigidBody2D;

namespace physics_detail {

class ContactBook;
class FieldCheck;

class WorldBuilder {
public:
    /// owner: the world the components point to; contacts: told when a rebuild ends contacts.
    WorldBuilder(PhysicsWorld& owner, b2World& world, ContactBook& contacts);
    /// Detaches every component that is still in the world.
    ~WorldBuilder();
    WorldBuilder(const WorldBuilder&) = delete;
    WorldBuilder& operator=(const WorldBuilder&) = delete;

    void add(RigidBody2D& rb);
    void remove(RigidBody2D& rb);
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(Joint2D& j);
    void remove(Joint2D& j);
    /// The collider is rebuilt at the next flush; propagate: chains meeting it refresh their ghosts too.
    void markDirty(Collider2D& c, bool propagate);
    /// Builds what is pending.
    void flush();
    /// Asks for a flush at the next step (a body left out is tried again there).
    void requestFlush() { pending_ = true; }
    /// Logs why c is left out of the simulation (once for the same reason) and what becomes of it.
    void refuse(const Component& c, const std::string& problem, const char* outcome);

    /// A body anew: destroyed with its contacts held, then built from its current settings.
    void rebuildBody(RigidBody2D& rb);
    /// Applies a body's settings that Box2D takes as they are (gravity scale, dampings, fixed rotation).
    void applySettings(RigidBody2D& rb);
    /// Wakes the bodies that touch a static body's fixtures (Box2D lets them sleep through moved ground).
    void wakeTouching(b2Body* staticBody);
    /// Sorts the bodies so that parents come before their children.
    void orderBodiesByDepth();
    /// See PhysicsWorld::ghostFor.
    std::optional<Vec2> ghostFor(const EdgeCollider2D& self, Vec2 worldEnd, bool leftEnd) const;

    /// Bodies and fixtures made or destroyed so far (what a ray could meet changed).
    uint64_t changes() const { return changes_; }
    /// Counts a change that is not the builder's own (the world stepped: every pose may have moved).
    void countChange() { ++changes_; }

    const std::vector<RigidBody2D*>& bodies() const { return bodies_; }
    const std::vector<Collider2D*>& colliders() const { return colliders_; }
    const std::vector<Joint2D*>& joints() const { return joints_; }

    /// The pose of an object as the physics world takes it.
    static void checkPose(FieldCheck& check, const Node& n);
    /// The same for a pose already read off the object (m, deg).
    static void checkPose(FieldCheck& check, Vec2 position, float rotationDeg);
    /// The settings of a body that Box2D takes as they are.
    static void checkSettings(FieldCheck& check, const RigidBody2D& rb);
    /// The body angle (rad) closest to `current` that shows the object's z angle (deg): keeps whole turns.
    static float accumulatedAngle(float current, float objectDeg);
    /// The collider object's frame in the body's frame: x axis, y axis and origin (m), offset included.
    static void placeInBody(const Collider2D& c, const b2Body& body, float m[6]);
    /// True when code moved a collider that rides on a body (on a child object) within that body since its
    /// shape was built.
    static bool movedInBody(const Collider2D& c);

private:
    void markSubtreeDirty(Node& root);
    void markNeighbours(Vec2 end);
    void createBody(RigidBody2D& rb);
    void destroyBody(RigidBody2D& rb);
    void applyMass(RigidBody2D& rb);
    void buildCollider(Collider2D& c);
    /// The body a collider goes on (nullptr: static ground); false when it is left out with its body.
    bool bodyFor(Collider2D& c, RigidBody2D*& rb) const;
    /// Checks the common fields and the shape's own; false (refused) when Box2D must not see them.
    bool acceptsCollider(Collider2D& c);
    void destroyFixtures(Collider2D& c);
    void buildJoint(Joint2D& j);
    void destroyJoint(Joint2D& j);

    PhysicsWorld& owner_;
    b2World& world_;
    ContactBook& contacts_;
    b2Body* ground_ = nullptr;  // anchors joints that have no connected body
    std::vector<RigidBody2D*> bodies_;
    std::vector<Collider2D*> colliders_;
    std::vector<EdgeCollider2D*> edges_;
    std::vector<Joint2D*> joints_;
    bool pending_ = false;
    bool depthOrderDirty_ = true;
    uint64_t changes_ = 0;                              // see changes()
    std::map<const Component*, std::string> refusals_;  // the last fault logged for each component
};

}  // namespace physics_detail
}  // namespace eng
