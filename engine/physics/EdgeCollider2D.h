#pragma once
// A polyline collider for ground. One-sided by default: ground whose points run left to right (+x) holds
// what comes from above and lets things pass from below. Where this chain's end point coincides (within
// 1 mm) with the end point of another one-sided edge collider, the neighbour's next point becomes the ghost
// vertex of the joint, so wheels roll over the joints of neighbouring terrain pieces without a bump.
// twoSided: every segment collides from both sides (no ghost vertices).
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

class EdgeCollider2D : public Collider2D {
public:
    std::vector<Vec2> points;  ///< m, in the object's local space and scale; at least 2 distinct points
    bool twoSided = false;     ///< collide from both sides

    /// Replaces the points and rebuilds the chain (and the ghost vertices of its neighbours).
    void setPoints(std::vector<Vec2> p);
    /// The points in world coordinates (m).
    std::vector<Vec2> worldPoints() const;

    static void describe(Fields<EdgeCollider2D>& f) {
        describeBase(f);
        f("points", &EdgeCollider2D::points);
        f("twoSided", &EdgeCollider2D::twoSided);
    }

protected:
    void addShapes(ShapeSink& sink) override;
    bool isEdge() const override { return true; }

private:
    friend class PhysicsWorld;
    Vec2 builtEnds_[2];  // world end points as last built (first, last)
    bool built_ = false;
};

}  // namespace eng
