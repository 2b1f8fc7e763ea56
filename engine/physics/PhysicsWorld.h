#pragma once
// The 2D physics of a scene (scene.extension<PhysicsWorld>()): one Box2D world, 1 unit = 1 m, gravity
// (0, -9.81) m/s², 8 velocity and 3 position iterations per step.
//
// Each fixed step, after every component's physicsStep:
//   1. bodies, colliders and joints created or changed since the last step are built; objects that code moved
//      carry their bodies and static colliders along (a teleport), motor and limit settings are applied;
//   2. Box2D steps;
//   3. the poses of moving bodies are written back to their objects (parents before children);
//   4. the collision-begin and trigger-enter events of the step are delivered to the enabled components of
//      both objects (the collider's object and, if different, its body's object), skipping objects that were
//      destroyed or deactivated in the meantime.
// Queries (raycast, overlapPoint) first build what is pending, so a collider made this frame is found. A ray
// asked again with the same arguments while no body, collider, pose or object layer has changed gets the
// answer it got (frames between two steps ask the same world); a collider's isTrigger changed alone is
// seen by such a ray from the next step.
//
// Nothing reaches Box2D unchecked: a body, collider or joint whose values are not finite or out of range
// (see the components) is left out with one error line naming the object and the field; a move or a
// setting given so at run time is ignored the same way.
//
// Contacts are counted per pair of colliders. A rebuild (a collider moved or changed, a body switched off
// and on or given another type) ends the Box2D contacts of what it rebuilds; a pair that touches again
// within a few steps of it is the same contact going on, not a new collision.
// Call-time limits: none of the methods may be called from inside Box2D; events are never delivered from
// there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Contacts.h"

class b2World;

namespace eng {

class Collider2D;
class EdgeCollider2D;
class Joint2D;
class RigidBody2D;
namespace physics_detail {
class ContactBook;
class StepSync;
class RayMemo;
class WorldBuilder;
}  // namespace physics_detail

class PhysicsWorld : public SceneExtension {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    int velocityIterations = 8;  ///< Box2D velocity iterations per step
    int positionIterations = 3;  ///< Box2D position iterations per step

    Vec2 gravity() const;  ///< m/s²
    void setGravity(Vec2 g);

    /// The first collider on a layer of layerMask along the ray from origin (m) in direction (any length,
    /// normalised here) within length m; nothing when the ray hits nothing. Triggers only if asked (the
    /// wheels look for water, which is a trigger).
    std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction, float length, uint32_t layerMask = ~0u,
                                        bool includeTriggers = false);
    /// A collider on a layer of layerMask whose shape holds the world point (m); triggers only if asked.
    Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = ~0u, bool includeTriggers = false);

    /// The debug view of what is simulated now, as world strokes: every collider's outline (ground green,
    /// moving bodies orange, sleeping ones grey, kinematic ones violet, triggers cyan, the ghost vertices of
    /// chains as dim extensions), every joint (body to anchor to body, blue) and every touching contact point
    /// (red; a is the point, b lies 1 m along the contact normal). Replaces the contents of out.
    void debugLines(std::vector<DebugLine2D>& out);

    /// The physics library as it reports itself at run time ("Box2D 2.4.0").
    static std::string libraryVersion();

    /// Builds bodies, colliders and joints that are pending (the step and the queries do it themselves).
    void flush();
    size_t bodyCount() const;  ///< Box2D bodies, static ones included

    // SceneExtension
    void fixedStep(Scene& scene, float dt) override;
    void componentRemoved(Component& c) override;

    /// The ghost vertex that a chain takes at its end worldEnd (leftEnd: its first point): the point next to
    /// the joint in another one-sided chain meeting it there (within 1 mm); none when no chain meets it.
    std::optional<Vec2> ghostFor(const EdgeCollider2D& self, Vec2 worldEnd, bool leftEnd) const;

private:
    friend class RigidBody2D;
    friend class Collider2D;
    friend class EdgeCollider2D;
    friend class Joint2D;

    // What the components tell their world (see WorldBuilder).
    void add(RigidBody2D& rb);
    void remove(RigidBody2D& rb);
    void add(Collider2D& c);
    void remove(Collider2D& c);
    void add(Joint2D& j);
    void remove(Joint2D& j);
    void markDirty(Collider2D& c, bool propagate);
    void refuse(const Component& c, const std::string& problem, const char* outcome);

    std::unique_ptr<b2World> world_;
    std::unique_ptr<physics_detail::ContactBook> contacts_;  // contact counts, held pairs, the step's events
    std::unique_ptr<physics_detail::WorldBuilder> builder_;  // the components and their Box2D objects
    std::unique_ptr<physics_detail::StepSync> sync_;  // objects to Box2D before a step, poses back after
    std::unique_ptr<physics_detail::RayMemo> rays_;   // the last raycasts' answers while nothing changed
};

}  // namespace eng
