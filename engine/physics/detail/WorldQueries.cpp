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
    struct Callback : b2RayCastCallback {
        uint32_t mask;
        bool triggers;
        std::optional<RaycastHit2D> hit;
        float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal,
                            float fraction) override {
            Collider2D* c = colliderOf(f);
            if (!c || (c->isTrigger && !triggers) || !LayerTable::inMask(c->node().layer(), mask)) return -1;
            hit = RaycastHit2D{toVec(point), toVec(normal), 0, fraction, &c->node(), c};
            return fraction;
        }
    } cb;
    cb.mask = layerMask;
    cb.triggers = includeTriggers;
    b2Vec2 p1(origin.x, origin.y);
    b2Vec2 p2(origin.x + d.x * length, origin.y + d.y * length);
    world.RayCast(&cb, p1, p2);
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
