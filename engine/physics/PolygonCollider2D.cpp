/*
 * Checks a polygon outline and hands it to the shape sink, as one polygon when Box2D's vertex
 * limit allows it and otherwise as triangles sharing the first point.
 */
#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::checkFields(physics_detail::FieldCheck& check) const {
    if (points.size() < 3)
        check.fail("points", "must have at least 3 points (got " + std::to_string(points.size()) + ")");
    for (Vec2 p : points) check.coordinate("points", p);
}

void PolygonCollider2D::addShapes(ShapeSink& sink) {
    std::vector<b2Vec2> v;
    for (Vec2 p : points) {
        v.push_back(sink.point(p));
        if (!ShapeSink::fits(v.back()))
            return sink.refuse("points", "scaled by the object reach beyond ±1000000 m");
    }
    bool any = false;
    if (v.size() <= b2_maxPolygonVertices) {
        any = sink.addPolygon(v.data(), static_cast<int>(v.size()));
    } else {
        // Ten points run i from 1 to 8 and give eight triangles, (0,1,2) to (0,8,9).
        for (size_t i = 1; i + 1 < v.size(); ++i) {
            b2Vec2 tri[3] = {v[0], v[i], v[i + 1]};
            // The call stands left of || so that later triangles are still added after one has
            // succeeded.
            any = sink.addPolygon(tri, 3) || any;
        }
    }
    if (!any && sink.radiusScale() > 0) sink.refuse("points", "enclose no area");
}

}  // namespace eng
