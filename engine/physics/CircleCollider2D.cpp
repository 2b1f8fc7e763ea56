#include "engine/physics/CircleCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(CircleCollider2D);

void CircleCollider2D::addShapes(ShapeSink& sink) {
    b2CircleShape shape;
    shape.m_p = sink.point({0, 0});
    shape.m_radius = radius * sink.radiusScale();
    if (!(shape.m_radius > 0)) return;
    sink.add(shape);
}

}  // namespace eng
