#include "engine/physics/EdgeCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(EdgeCollider2D);

void EdgeCollider2D::setPoints(std::vector<Vec2> p) {
    points = std::move(p);
    rebuild();
}

std::vector<Vec2> EdgeCollider2D::worldPoints() const {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) out.push_back(node().transformPoint({p.x + offset.x, p.y + offset.y, 0}).xy());
    return out;
}

std::optional<std::pair<Vec2, Vec2>> EdgeCollider2D::builtGhosts() const {
    return built_ ? ghosts_ : std::nullopt;
}

void EdgeCollider2D::checkFields(physics_detail::FieldCheck& check) const {
    // No points at all is ground not laid yet (terrain pieces get theirs from code): it simply has no shape.
    if (points.size() == 1)
        check.fail("points", "must have at least 2 points (got " + std::to_string(points.size()) + ")");
    for (Vec2 p : points) check.coordinate("points", p);
}

void EdgeCollider2D::addShapes(ShapeSink& sink) {
    built_ = false;
    ghosts_.reset();
    // Body-space points without the ones that Box2D would find too close together.
    std::vector<b2Vec2> v;
    for (Vec2 p : points) {
        b2Vec2 q = sink.point(p);
        if (!ShapeSink::fits(q)) return sink.refuse("points", "scaled by the object reach beyond ±1000000 m");
        if (!v.empty() && b2DistanceSquared(v.back(), q) <= b2_linearSlop * b2_linearSlop) continue;
        v.push_back(q);
    }
    if (v.size() < 2) {
        if (!points.empty() && sink.radiusScale() > 0)
            sink.refuse("points", "must hold at least 2 points more than 5 mm apart");
        return;
    }
    auto wp = worldPoints();
    builtEnds_[0] = wp.front();
    builtEnds_[1] = wp.back();
    built_ = true;
    if (twoSided) {
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            b2EdgeShape e;
            e.SetTwoSided(v[i], v[i + 1]);
            sink.add(e);
        }
        return;
    }
    // Box2D's chains hold on the right of their direction: run right to left so ground holds from above.
    std::reverse(v.begin(), v.end());
    size_t n = v.size();
    b2Vec2 prev = v[0] + (v[0] - v[1]);              // beyond the right end
    b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);  // beyond the left end
    if (auto g = sink.world->ghostFor(*this, wp.back(), false)) prev = sink.fromWorld(*g);
    if (auto g = sink.world->ghostFor(*this, wp.front(), true)) next = sink.fromWorld(*g);
    b2ChainShape chain;
    chain.CreateChain(v.data(), static_cast<int32>(n), prev, next);
    sink.add(chain);
    b2Vec2 before = sink.body->GetWorldPoint(next), after = sink.body->GetWorldPoint(prev);
    ghosts_ = std::make_pair(Vec2{before.x, before.y}, Vec2{after.x, after.y});
}

}  // namespace eng
