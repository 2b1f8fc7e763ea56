#pragma once
// Internal to the physics module (not part of its API): how a collider hands its Box2D shapes to the world.
#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/physics/detail/FieldCheck.h"

namespace eng {

class Collider2D;
class PhysicsWorld;

class ShapeSink {
public:
    /// A point of the collider's shape (object local space, before the offset) in body space.
    b2Vec2 point(Vec2 local) const {
        return {m[0] * local.x + m[2] * local.y + m[4], m[1] * local.x + m[3] * local.y + m[5]};
    }
    /// The larger of the two axis scales, for radii.
    float radiusScale() const;
    /// A world point in body space.
    b2Vec2 fromWorld(Vec2 w) const { return body->GetLocalPoint({w.x, w.y}); }
    void add(const b2Shape& shape);
    /// Adds a convex polygon of 3..8 points (the hull of them); false for a degenerate one (nothing added):
    /// fewer than 3 points apart by more than Box2D welds, or no area to speak of.
    bool addPolygon(const b2Vec2* v, int count);
    /// True when a body-space point is finite and within the world's range.
    static bool fits(b2Vec2 p);
    /// Refuses the whole collider: the world removes what was added and logs the fault.
    void refuse(const char* field, const std::string& problem) { check.fail(field, problem); }

    PhysicsWorld* world = nullptr;
    Collider2D* collider = nullptr;
    b2Body* body = nullptr;
    b2FixtureDef def;
    float m[6] = {1, 0, 0, 1, 0, 0};  // 2x3 affine map, column-major: object local -> body
    std::vector<b2Fixture*>* out = nullptr;
    physics_detail::FieldCheck check;  // the shape's fault, if it has one
};

}  // namespace eng
