#pragma once
// What a checked map is made of, as plain values: the heights and ground of its 300 pieces and where its
// items stand. The map list draws a map's picture and tells its length from it; the map checker fills it.
#include <array>
#include <limits>
#include <vector>

#include "engine/core/Math.h"

class MapShape {
public:
    struct Piece {
        std::array<float, 5> heights{};  ///< at x = -2 .. 2 about the piece's centre, world units
        bool mud = false;                ///< mud ground instead of grass
    };
    struct Item {
        int kind = -1;  ///< ItemPalette::kinds() index
        eng::Vec2 at;   ///< origin, world units
    };

    std::vector<Piece> pieces;  ///< by index, MapPiece::kCount of them
    std::vector<Item> items;    ///< in the item tree's order
    /// World x of the finish flag nearest the start; NaN when the map has none.
    float finishX = std::numeric_limits<float>::quiet_NaN();

    /// Metres from the start (x = 0) to the finish flag; to the course's end when there is none.
    float length() const;
    /// The ground's height at world x, straight between the control points (0 off the course).
    float groundAt(float x) const;
    /// The lowest and highest control point of the ground.
    std::pair<float, float> heightRange() const;
};
