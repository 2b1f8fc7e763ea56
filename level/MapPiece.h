#pragma once
// One piece of a map's terrain tree as a map file holds it: the terrain piece template's values written out
// (the loader builds the pieces as they stand in the file), with the piece's five heights, its ground (grass
// or mud: the collider's physics material and the centre texture go together), the tiling of its centre
// texture and its index. The editor saves its row this way and the map checker knows a piece by it.
#include <array>
#include <string>

#include "engine/core/Json.h"
#include "engine/core/Math.h"

class MapPiece {
public:
    static constexpr int kCount = 300;     ///< pieces of a map's row
    static constexpr float kWidth = 4;     ///< world units
    static constexpr float kFirstX = -16;  ///< world x of piece 0's centre
    static constexpr const char* kGrass = "Physics/草地";
    static constexpr const char* kMud = "Physics/泥地";
    static constexpr const char* kGrassTexture = "texture2D/terrain/grid11";
    static constexpr const char* kMudTexture = "texture2D/terrain/mud01";

    /// "terrain_" + index.
    static std::string name(int index) { return "terrain_" + std::to_string(index); }
    /// World x of piece index's centre.
    static float centre(int index) { return kFirstX + kWidth * static_cast<float>(index); }
    /// The piece's entry: heights of its points at x = -2 .. 2 (world units), mud or grass, the centre
    /// texture's tiling; its height range is worked out from the heights.
    static eng::Json entry(int index, const std::array<float, 5>& heights, bool mud, eng::Vec2 tiling);
};
