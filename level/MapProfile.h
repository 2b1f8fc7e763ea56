#pragma once
// The ground a new map starts from: flat, rolling hills, or a random course from a seed (the rally course's
// ground, kept within the editor's heights). Every profile starts level under the bike's spawn and its pieces
// meet at their joints.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Json.h"

class MapProfile {
public:
    enum class Kind { Flat, Rolling, Random };

    /// The five heights of each of the 300 pieces (world units).
    static std::vector<std::array<float, 5>> heights(Kind kind, uint64_t seed = 0);
    /// A terrain template of the profile for map name: grass everywhere, the centre texture tiled as the
    /// editor's row tiles it.
    static eng::Json terrain(const std::string& name, Kind kind, uint64_t seed = 0);
    /// An item template without items for map name.
    static eng::Json noItems(const std::string& name);
};
