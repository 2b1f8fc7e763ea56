#pragma once
// A box collider, centred on the object's origin plus offset. Both sides must be above 0.
#include "engine/physics/Collider2D.h"

namespace eng {

class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};  ///< m, width and height in the object's local space

    static void describe(Fields<BoxCollider2D>& f) {
        describeBase(f);
        f("size", &BoxCollider2D::size);
    }

protected:
    void checkFields(physics_detail::FieldCheck& check) const override;
    void addShapes(ShapeSink& sink) override;
};

}  // namespace eng
