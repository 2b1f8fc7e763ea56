#include "engine/physics/PolygonCollider2D.h"

#include "engine/core/Registry.h"
#include "engine/physics/detail/ShapeSink.h"

namespace eng {

DR_COMPONENT(PolygonCollider2D);

void PolygonCollider2D::addShapes(ShapeSink& sink) {
    if (points.size() < 3) return;
    std::vector<b2Vec2> v;
    for (Vec2 p : points) v.push_back(sink.point(p));
    if (v.size() <= b2_maxPolygonVertices) {
        sink.addPolygon(v.data(), static_cast<int>(v.size()));
        return;
    }
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        b2Vec2 tri[3] = {v[0], v[i], v[i + 1]};
        sink.addPolygon(tri, 3);
    }
}

}  // namespace eng
