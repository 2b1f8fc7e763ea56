#pragma once
// The curve of a terrain piece's top edge, in block coordinates (four times the piece's local units): five
// control points, joined by cubic segments whose inner control points sit at the segment's middle x.
// The terrain shader draws the same curve; this is its CPU twin, which the collider line and the drawn
// shape of a piece (TerrainShape.h) follow.
#include <array>

#include "engine/core/Math.h"

namespace terrain {

/// The inner control heights (c1, c2) of the segment from a to b.
eng::Vec2 innerHeights(eng::Vec2 a, eng::Vec2 b);
/// The point of the segment a-b at curve parameter t (0..1).
eng::Vec2 segmentPoint(eng::Vec2 a, eng::Vec2 b, float t);
/// The curve parameter at which the segment a-b reaches x (x(t) solved exactly; clamped to 0..1).
float solveT(eng::Vec2 a, eng::Vec2 b, float x);
/// Height of the drawn edge at block x (points in increasing x; outside them the end segments extend).
float surfaceHeight(const std::array<eng::Vec2, 5>& points, float x);

}  // namespace terrain
