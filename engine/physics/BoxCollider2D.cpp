/*
 * Builds the box as a four-corner polygon, passing each corner through the sink and refusing the
 * shape if one lands out of range.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(BoxCollider2D);

void BoxCollider2D::checkFields(physics_detail::FieldCheck& check) const {
    check.size("size", size.x).size("size", size.y);
}

void BoxCollider2D::addShapes(ShapeSink& sink) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    // Corners are placed around the local origin, so size {2, 1} gives x of ±1 and y of ±0.5.
    b2Vec2 v[4] = {sink.point({-hx, -hy}), sink.point({hx, -hy}), sink.point({hx, hy}),
                   sink.point({-hx, hy})};
    for (b2Vec2 p : v)
        if (!ShapeSink::fits(p)) return sink.refuse("size", "scaled by the object reaches beyond ±1000000 m");
    sink.addPolygon(v, 4);  // a box scaled to nothing collides with nothing
}

}  // namespace eng
