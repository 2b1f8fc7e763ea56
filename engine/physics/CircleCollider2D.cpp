/*
 * Builds one circle fixture from the sink's transformed centre and scale, after checking that both
 * are within range.
 */
#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(CircleCollider2D);

void CircleCollider2D::checkFields(physics_detail::FieldCheck& check) const {
    check.size("radius", radius);
}

void CircleCollider2D::addShapes(ShapeSink& sink) {
    b2CircleShape shape;
    shape.m_p = sink.point({0, 0});
    shape.m_radius = radius * sink.radiusScale();
    // Beyond that its mass and inertia leave float range.
    if (!(shape.m_radius <= physics_detail::kMaxSize))
        return sink.refuse("radius", "scaled by the object is above 100000 m");
    if (!ShapeSink::fits(shape.m_p))
        return sink.refuse("offset", "scaled by the object reaches beyond ±1000000 m");
    // A zero scale is not an error: the collider simply gets no fixture, and nothing is reported.
    if (!(shape.m_radius > 0)) return;  // scaled to nothing
    sink.add(shape);
}

}  // namespace eng
