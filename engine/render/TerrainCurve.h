#pragma once
// The curve of a terrain piece's top edge, in block coordinates (four times the piece's local units): five
// control points, joined by cubic segments whose inner control points sit at the segment's middle x.
// The terrain shader draws the same curve; this is its CPU twin (for tests and tools).
#include <array>

#include "engine/core/Math.h"

namespace eng::terrain {

/// The inner control heights (c1, c2) of the segment from a to b.
Vec2 innerHeights(Vec2 a, Vec2 b);
/// The point of the segment a-b at curve parameter t (0..1).
Vec2 segmentPoint(Vec2 a, Vec2 b, float t);
/// The curve parameter at which the segment a-b reaches x (x(t) solved exactly; clamped to 0..1).
float solveT(Vec2 a, Vec2 b, float x);
/// Height of the drawn edge at block x (points in increasing x; outside them the end segments extend).
float surfaceHeight(const std::array<Vec2, 5>& points, float x);

}  // namespace eng::terrain
