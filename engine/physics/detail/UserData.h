#pragma once
// Internal to the physics module (not part of its API): what the world's Box2D objects point back to (their
// user data), and the conversion of Box2D's vectors.
#include <box2d/box2d.h>

#include "engine/core/Math.h"

namespace eng {

class Collider2D;
class Joint2D;
class RigidBody2D;

namespace physics_detail {

/// The collider a fixture belongs to.
inline Collider2D* colliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}
/// The joint component a Box2D joint belongs to.
inline Joint2D* jointOf(b2Joint* j) {
    return reinterpret_cast<Joint2D*>(j->GetUserData().pointer);
}
/// The body component of a Box2D body; nullptr for a static collider's own body and the world's anchor.
inline RigidBody2D* rigidbodyOf(b2Body* b) {
    return reinterpret_cast<RigidBody2D*>(b->GetUserData().pointer);
}
inline Vec2 toVec(b2Vec2 v) {
    return {v.x, v.y};
}

}  // namespace physics_detail
}  // namespace eng
