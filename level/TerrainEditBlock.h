#pragma once
// A terrain block as the editor keeps it: the five control points in block coordinates and the block's
// position. Kept with the editor's data; no operation reads it.
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

class TerrainEditBlock {
public:
    eng::Vec2 point1, point2, point3, point4, point5;  ///< block coordinates (x -2 .. 2, y the heights)
    eng::Vec2 position;                                ///< world position of the block's centre

    static void describe(eng::Fields<TerrainEditBlock>& f) {
        f("point1", &TerrainEditBlock::point1);
        f("point2", &TerrainEditBlock::point2);
        f("point3", &TerrainEditBlock::point3);
        f("point4", &TerrainEditBlock::point4);
        f("point5", &TerrainEditBlock::point5);
        f("position", &TerrainEditBlock::position);
    }
};
