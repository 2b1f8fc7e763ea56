#pragma once
// Everything of a map that the editor can change, as plain values: the row's heights and ground kinds, and
// the item tree's entries. The undo history keeps one of these on each side of every step.
#include <array>
#include <vector>

#include "engine/core/Json.h"

struct EditState {
    struct Piece {
        bool present = false;            ///< the row has this piece
        std::array<float, 5> heights{};  ///< point1 .. point5 heights, block units
        bool mud = false;                ///< mud ground (material "泥地") instead of grass

        bool operator==(const Piece&) const = default;
    };

    bool row = false;              ///< a row exists
    std::vector<Piece> pieces;     ///< 300 entries when row is set
    std::vector<eng::Json> items;  ///< the item tree's children, as template entries

    bool operator==(const EditState&) const = default;
};
