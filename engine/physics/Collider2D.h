#pragma once
// The base of 2D colliders. A collider belongs to the nearest RigidBody2D on its object or an ancestor;
// without one it is static ground that follows its object when code moves it.
//
// Its collision filter comes from its object's layer and the project's layer matrix (Config/layers).
// A trigger never collides: touching it is a trigger event for both sides, never a collision.
// The shape is built from the object's world transform (position, rotation and scale) relative to its body;
// after changing the shape fields at run time call rebuild() (EdgeCollider2D::setPoints does). A collider on
// a child object that code moves within its body (a rider's weight that leans with the rider) is rebuilt at
// the next step, and the body's mass data (its centre of mass and inertia) follow it.
//
// Values that are not finite, lie beyond ±1e6 m, sizes and radii not above 0 or beyond 1e5 m, densities
// beyond 0..1e6 kg/m² and shapes without area are refused: one error line names the object and the field,
// and the collider is left out until it is rebuilt or enabled again.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"

class b2Body;
class b2Fixture;

namespace eng {

class PhysicsWorld;
class RigidBody2D;
class ShapeSink;
namespace physics_detail {
class ContactBook;
class FieldCheck;
class StepSync;
class WorldBuilder;
}  // namespace physics_detail

class Collider2D : public Component {
public:
    bool isTrigger = false;  ///< reports trigger events instead of colliding
    Vec2 offset;             ///< m, in the object's local space (scaled with it)
    float density = 1;       ///< kg/m², for bodies whose mass comes from their colliders
    std::shared_ptr<PhysicsMaterial2D> sharedMaterial;  ///< friction and bounciness; none: 0.4 and 0

    /// The physics material, or nullptr.
    PhysicsMaterial2D* material() const { return sharedMaterial.get(); }
    void setMaterial(std::shared_ptr<PhysicsMaterial2D> m);
    /// The body this collider moves with, or nullptr for static ground.
    RigidBody2D* attachedRigidbody() const;
    /// Rebuilds the shape from the current fields and transform (at the next step or query).
    void rebuild();
    /// True when the world point (m) lies inside the shape (edges: never).
    bool overlapPoint(Vec2 worldPoint) const;

    void onEnable() override;
    void onDisable() override;

    template <class T>
    static void describeBase(Fields<T>& f) {
        f("isTrigger", &T::isTrigger);
        f("offset", &T::offset);
        f("density", &T::density);
        f("material", &T::sharedMaterial);
    }

protected:
    friend class PhysicsWorld;
    friend class physics_detail::ContactBook;
    friend class physics_detail::StepSync;
    friend class physics_detail::WorldBuilder;
    friend class RigidBody2D;
    /// Checks the shape's own fields before anything reaches Box2D (the world checks the common ones).
    virtual void checkFields(physics_detail::FieldCheck&) const {}
    /// Adds the shape's fixtures through the sink (points are given in the object's local space); refuses
    /// through the sink what Box2D must not see.
    virtual void addShapes(ShapeSink& sink) = 0;
    virtual bool isEdge() const { return false; }

private:
    PhysicsWorld* world_ = nullptr;
    RigidBody2D* rigidbody_ = nullptr;  // attached body, or nullptr: ownBody_ is a static body of our own
    b2Body* ownBody_ = nullptr;
    std::vector<b2Fixture*> fixtures_;
    uint64_t syncedVersion_ = 0;
    int builtLayer_ = -1;
    Vec3 builtScale_;           // the object's world scale when the shape was built
    float builtPlace_[6] = {};  // the object's frame in its body's frame when built (axes and origin, m)
    bool dirty_ = false;
    bool propagate_ = false;  // edges: tell the neighbouring chains to refresh their ghost vertices
};

}  // namespace eng
