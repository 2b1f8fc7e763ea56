#pragma once
// A solid polygon collider. Up to 8 points: their convex hull. More points: the polygon is split into a fan
// of triangles from its first point, which is right for convex and star-shaped outlines.
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

class PolygonCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  ///< m, the outline in the object's local space, at least 3 points

    static void describe(Fields<PolygonCollider2D>& f) {
        describeBase(f);
        f("points", &PolygonCollider2D::points);
    }

protected:
    void checkFields(physics_detail::FieldCheck& check) const override;
    void addShapes(ShapeSink& sink) override;
};

}  // namespace eng
