#include "engine/physics/BoxCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(BoxCollider2D);

void BoxCollider2D::addShapes(ShapeSink& sink) {
    float hx = size.x * 0.5f, hy = size.y * 0.5f;
    b2Vec2 v[4] = {sink.point({-hx, -hy}), sink.point({hx, -hy}), sink.point({hx, hy}),
                   sink.point({-hx, hy})};
    sink.addPolygon(v, 4);  // a degenerate box collides with nothing
}

}  // namespace eng
