/*
 * Turns one piece's index, heights and ground into the JSON object a map's terrain tree holds for
 * it: a sprite, an edge collider and the Terrains values, placed by name() and centre().
 */
#include "level/MapPiece.h"

#include <algorithm>

eng::Json MapPiece::entry(int index, const std::array<float, 5>& heights, bool mud, eng::Vec2 tiling) {
    using eng::Json;
    auto pair = [](double a, double b) { return Json::array({Json(a), Json(b)}); };
    Json terrains = Json::object({{"type", "Terrains"},
                                  {"Heightlevel", -1},
                                  {"Height", 0.24},
                                  {"over", 0.09},
                                  {"TexHeight", 0.24},
                                  {"BlockHeight", 2}});
    // k = 0 gives point1 at x = -2 and k = 4 gives point5 at x = 2. With centres 4 apart, point5
    // of one piece and point1 of the next share a world x, so they meet when their heights are
    // equal.
    for (int k = 0; k < 5; ++k)
        terrains["point" + std::to_string(k + 1)] =
            Json::array({Json(k - 2), Json(static_cast<double>(heights[static_cast<size_t>(k)]))});
    terrains["Number"] = index;
    terrains["texture2DL"] = "Prefabs/texture/terrain/grass01";
    terrains["texture2DC"] = mud ? kMudTexture : kGrassTexture;
    terrains["Scale"] = pair(tiling.x, tiling.y);
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    terrains["minHeight"] = static_cast<double>(*lo);
    terrains["maxHeight"] = static_cast<double>(*hi);
    // Index 3 is centred at -16 + 4 * 3 = -4.
    return Json::object(
        {{"name", name(index)},
         {"layer", "地形"},
         {"position", Json::array({Json(static_cast<double>(centre(index))), Json(0), Json(0)})},
         {"scale", Json::array({Json(4), Json(4), Json(1)})},
         {"components",
          Json::array(
              {Json::object(
                   {{"type", "SpriteRenderer"}, {"material", "Materials/Terrain"}, {"sortingLayer", 0}}),
               Json::object({{"type", "EdgeCollider2D"}, {"material", mud ? kMud : kGrass}}), terrains})}});
}
