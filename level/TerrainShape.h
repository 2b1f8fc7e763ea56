#pragma once
// The quads a terrain piece is drawn with: the draw shape "terrain" (engine/render/DrawShapes.h), which the
// terrain shader names in its JSON ("shape": "terrain"). The piece's
// rectangle is cut to its ground: one quad from far below up to just under the lowest point of the edge,
// then one column per stretch of the collider line (the curve sampled at quarter steps of each segment)
// from there up to the edge plus the grass blades. The shader's edge is the line between the columns'
// corners, so what is drawn is what the wheels touch, and nothing is drawn high above the ground.
// The ground quad is marked opaque when the ground texture has no transparent texel: the renderer draws it
// without blending and leaves out what it hides. Opaque ground is drawn with the terrain shader's cheaper
// variants: "ground" (nothing cut along the edge) and, below the reach of the grass strip, "deep" (the
// ground picture alone), each giving the same pixels as the full shader there.
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace terrain {

/// Block units per local unit of a piece (its control points lie at block x -2..2 of a rectangle 1 wide).
inline constexpr float kBlockPerLocal = 4;
/// Block units of ground drawn below the lowest point of the edge.
inline constexpr float kDepth = 60;
/// The ground quad stops this far (block units) under the lowest point, clear of the edge's smoothing.
inline constexpr float kSolidMargin = 0.25f;
/// The deep ground stops this far (block units) under the lowest reach of the grass strip.
inline constexpr float kStripMargin = 0.05f;
/// The columns reach this far (block units) above the blades, room for the edge's smoothing.
inline constexpr float kTopMargin = 0.1f;

/// Adds the quads of the piece whose rectangle is `local` (in its object's units, transformed by
/// localToWorld); the curve's points and blade height come from the state's property block or material.
void addPieceQuads(eng::DrawList& list, const eng::DrawState& state, const eng::Mat4& localToWorld,
                   eng::Rect local, eng::Vec4 uv, eng::Color color);

}  // namespace terrain
