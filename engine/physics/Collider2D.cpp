/*
 * Connects colliders to the PhysicsWorld and implements the sink that turns their shapes into
 * Box2D fixtures. Changes only mark the collider dirty; queries flush the world first, so they see
 * the pending rebuilds.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

void Collider2D::onEnable() {
    scene().extension<PhysicsWorld>().add(*this);
}

void Collider2D::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider2D::setMaterial(std::shared_ptr<PhysicsMaterial2D> m) {
    sharedMaterial = std::move(m);
    rebuild();
}

// The flush comes first because rigidbody_ may be out of date while changes are pending.
RigidBody2D* Collider2D::attachedRigidbody() const {
    if (world_) world_->flush();
    return rigidbody_;
}

void Collider2D::rebuild() {
    if (world_) world_->markDirty(*this, true);
}

bool Collider2D::overlapPoint(Vec2 p) const {
    if (world_) world_->flush();
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint({p.x, p.y})) return true;
    return false;
}

// Takes the longer of the two vectors held in m: {3, 4} and {0, 2} have lengths 5 and 2, giving 5.
float ShapeSink::radiusScale() const {
    return std::max(std::sqrt(m[0] * m[0] + m[1] * m[1]), std::sqrt(m[2] * m[2] + m[3] * m[3]));
}

void ShapeSink::add(const b2Shape& shape) {
    b2FixtureDef d = def;
    // CreateFixture clones the shape, so callers may pass a local one.
    d.shape = &shape;
    d.userData.pointer = reinterpret_cast<uintptr_t>(collider);
    out->push_back(body->CreateFixture(&d));
}

bool ShapeSink::fits(b2Vec2 p) {
    return std::abs(p.x) <= physics_detail::kMaxCoordinate && std::abs(p.y) <= physics_detail::kMaxCoordinate;
}

bool ShapeSink::addPolygon(const b2Vec2* v, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return false;
    // Box2D asserts on a hull it cannot build: weld the points as it does, then ask for three of them that
    // span a real area.
    b2Vec2 w[b2_maxPolygonVertices];
    // w keeps the first point of each cluster closer than the slop; later ones are dropped.
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool unique = true;
        for (int k = 0; k < n && unique; ++k)
            unique = b2DistanceSquared(v[i], w[k]) >= b2_linearSlop * b2_linearSlop;
        if (unique) w[n++] = v[i];
    }
    float best = 0;
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (int c = b + 1; c < n; ++c)
                best = std::max(best, std::abs(b2Cross(w[b] - w[a], w[c] - w[a])));
    // Half the cross product is a triangle's area, so the largest triangle must reach four squared
    // slops. With a slop of 0.005 that is 0.0001 m²: a 0.01 m square, whose best triangle is
    // 0.00005, gets no fixture.
    if (n < 3 || best * 0.5f < b2_linearSlop * b2_linearSlop * 4) return false;
    b2PolygonShape shape;
    shape.Set(w, n);
    add(shape);
    return true;
}

}  // namespace eng
