#pragma once
// What the physics world reports: collision-begin and trigger-enter events, and ray-cast hits.
//
// Events are collected during the world's step and delivered after it, to the components of both objects
// (Component::onCollisionEnter / onTriggerEnter). A pair of colliders reports one begin event while it keeps
// touching, however many of its edges or contact points come and go. The data is valid during the call only.
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class Collider2D;
class Node;
class RigidBody2D;

/// One point of a contact, in world coordinates.
struct ContactPoint2D {
    Vec2 point;        ///< m, world
    Vec2 normal;       ///< unit, pointing from the other collider toward the receiver's collider
    float separation;  ///< m, negative when the shapes overlap
};

/// A collision that began in the last step, as seen by one of its two sides.
struct Collision2D {
    Node* other = nullptr;                  ///< the object of the other collider
    Collider2D* collider = nullptr;         ///< the receiver's own collider
    Collider2D* otherCollider = nullptr;    ///< the other side's collider
    RigidBody2D* otherRigidbody = nullptr;  ///< the other collider's body, nullptr for static ground
    Vec2 relativeVelocity;  ///< m/s, the other body's velocity minus the receiver's, at the contact
    /// The contact points; empty when a body moved by code (kinematic) is involved and the shapes only touch.
    std::vector<ContactPoint2D> contacts;
};

/// A collider began to touch a trigger (or, on the trigger's side, something entered it).
struct Trigger2D {
    Node* other = nullptr;                ///< the object of the other collider
    Collider2D* otherCollider = nullptr;  ///< the other side's collider
};

/// One stroke of the physics debug view, in world coordinates (a contact: its point and 1 m along its
/// normal).
struct DebugLine2D {
    enum class Kind { Collider, Trigger, Joint, Contact };
    Vec2 a, b;  ///< m, world
    Color color;
    Kind kind = Kind::Collider;
};

/// The first collider along a ray (triggers only when the ray cast asks for them).
struct RaycastHit2D {
    Vec2 point;            ///< m, world
    Vec2 normal;           ///< unit, the surface normal at the point
    float distance = 0;    ///< m from the origin
    float fraction = 0;    ///< distance / ray length, 0..1
    Node* node = nullptr;  ///< the collider's object
    Collider2D* collider = nullptr;
};

}  // namespace eng
