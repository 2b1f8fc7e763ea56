#include "engine/physics/detail/WorldQueries.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/LayerTable.h"
#include "engine/core/Node.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/detail/UserData.h"

namespace eng::physics_detail {

std::optional<RaycastHit2D> raycast(b2World& world, Vec2 origin, Vec2 direction, float length,
                                    uint32_t layerMask, bool includeTriggers) {
    Vec2 d = direction.normalized();
    if (!(length > 0) || d == Vec2{}) return std::nullopt;
    length = std::min(length, 1e5f);
    // The broad phase is walked here rather than through b2World::RayCast so that a fixture the mask or the
    // trigger rule leaves out is passed over before its shape is intersected (most of the fixtures a ray
    // meets are the rider's and the bike's own). What is found is the same: b2World::RayCast intersects
    // each fixture the same way and, for one left out, keeps the ray's length as it was.
    struct Callback {
        const b2BroadPhase* broadPhase;
        uint32_t mask;
        bool triggers;
        std::optional<RaycastHit2D> hit;
        float RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
            auto* proxy = static_cast<b2FixtureProxy*>(broadPhase->GetUserData(proxyId));
            b2Fixture* f = proxy->fixture;
            Collider2D* c = colliderOf(f);
            if (!c || (c->isTrigger && !triggers) || !LayerTable::inMask(c->node().layer(), mask))
                return input.maxFraction;
            b2RayCastOutput out;
            if (!f->RayCast(&out, input, proxy->childIndex)) return input.maxFraction;
            const float fraction = out.fraction;
            const b2Vec2 point = (1.0f - fraction) * input.p1 + fraction * input.p2;
            hit = RaycastHit2D{toVec(point), toVec(out.normal), 0, fraction, &c->node(), c};
            return fraction;
        }
    } cb;
    const b2BroadPhase& broadPhase = world.GetContactManager().m_broadPhase;
    cb.broadPhase = &broadPhase;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    b2RayCastInput input;
    input.maxFraction = 1.0f;
    input.p1 = b2Vec2(origin.x, origin.y);
    input.p2 = b2Vec2(origin.x + d.x * length, origin.y + d.y * length);
    broadPhase.RayCast(&cb, input);
    if (cb.hit) cb.hit->distance = cb.hit->fraction * length;
    return cb.hit;
}

Collider2D* overlapPoint(b2World& world, Vec2 point, uint32_t layerMask, bool includeTriggers) {
    struct Callback : b2QueryCallback {
        b2Vec2 p;
        uint32_t mask;
        bool triggers;
        Collider2D* found = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = colliderOf(f);
            if (!c || (c->isTrigger && !triggers) || !LayerTable::inMask(c->node().layer(), mask))
                return true;
            if (!f->TestPoint(p)) return true;
            found = c;
            return false;
        }
    } cb;
    cb.p.Set(point.x, point.y);
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    b2AABB box;
    box.lowerBound = cb.p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = cb.p + b2Vec2(1e-4f, 1e-4f);
    world.QueryAABB(&cb, box);
    return cb.found;
}

}  // namespace eng::physics_detail
