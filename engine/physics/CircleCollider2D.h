#pragma once
// A circle collider around the object's origin plus offset.
#include "engine/physics/Collider2D.h"

namespace eng {

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;  ///< m, above 0, scaled by the larger of the object's x and y scales

    static void describe(Fields<CircleCollider2D>& f) {
        describeBase(f);
        f("radius", &CircleCollider2D::radius);
    }

protected:
    void checkFields(physics_detail::FieldCheck& check) const override;
    void addShapes(ShapeSink& sink) override;
};

}  // namespace eng
