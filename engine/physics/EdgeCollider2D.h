#pragma once
// A polyline collider for ground. One-sided by default: ground whose points run left to right (+x) holds
// what comes from above and lets things pass from below. Where this chain's end point coincides (within
// 1 mm) with the end point of another one-sided edge collider, the neighbour's next point becomes the ghost
// vertex of the joint, so wheels roll over the joints of neighbouring terrain pieces without a bump.
// twoSided: every segment collides from both sides (no ghost vertices).
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

namespace physics_detail {
class WorldBuilder;
}  // namespace physics_detail

class EdgeCollider2D : public Collider2D {
public:
    /// m, in the object's local space and scale; none (ground whose points code sets later: no shape yet) or
    /// at least 2 distinct points (a point within 5 mm of the one before it is dropped).
    std::vector<Vec2> points;
    bool twoSided = false;  ///< collide from both sides

    /// Replaces the points and rebuilds the chain (and the ghost vertices of its neighbours).
    void setPoints(std::vector<Vec2> p);
    /// The points in world coordinates (m).
    std::vector<Vec2> worldPoints() const;
    /// The ghost vertices the one-sided chain was last built with, world coordinates (m): the point before
    /// its first point and the one after its last (a neighbour's point, or the line of the end segment
    /// carried on). None while it is not built or when it is two-sided.
    std::optional<std::pair<Vec2, Vec2>> builtGhosts() const;

    static void describe(Fields<EdgeCollider2D>& f) {
        describeBase(f);
        f("points", &EdgeCollider2D::points);
        f("twoSided", &EdgeCollider2D::twoSided);
    }

protected:
    void checkFields(physics_detail::FieldCheck& check) const override;
    void addShapes(ShapeSink& sink) override;
    bool isEdge() const override { return true; }

private:
    friend class physics_detail::WorldBuilder;
    Vec2 builtEnds_[2];                            // world end points as last built (first, last)
    std::optional<std::pair<Vec2, Vec2>> ghosts_;  // world ghost vertices as last built (before, after)
    bool built_ = false;
};

}  // namespace eng
