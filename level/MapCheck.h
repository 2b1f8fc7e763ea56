#pragma once
// The check every map passes before the game builds it: a map may come from another player, so its two
// templates are outside input. A map is what the editor makes and nothing else: exactly 300 terrain pieces,
// each the terrain piece template's values with five finite heights within the editor's range, neighbouring
// pieces meeting at their joint; at most the editor's count of items, each one of the kinds the game knows
// (ItemPalette) standing on the course, named so that its name scores what its kind is worth; on the item
// tree's root at most a backdrop mood of the game's own pictures. The first problem found is kept as a short
// phrase for the player and the log.
#include <string>

#include "engine/core/Json.h"
#include "level/MapShape.h"

class MapCheck {
public:
    /// The first problem of the map's terrain and item templates (as their files hold them), "" when there
    /// is none. shape, when given, receives the map's ground and items once they pass.
    static std::string problem(const eng::Json& terrain, const eng::Json& items, MapShape* shape = nullptr);
    /// The one line that says a map is refused and why, for the map list and the log.
    static std::string refusal(const std::string& map, const std::string& problem);
};
