#pragma once
// The picture of a map drawn from its own ground, as the terrain editor's overview strip draws the row: the
// height profile over the whole course (the ground filled beneath it), the stretches of mud, the items as
// dots and the finish flag, in a frame like that of the game's own map pictures. A map that cannot be ridden
// gets a plain picture crossed out.
#include <cstdint>
#include <memory>
#include <vector>

#include "level/MapShape.h"

namespace eng {
class Sprite;
}

class MapPicture {
public:
    static constexpr int kWidth = 640;   ///< px, the shape of the game's map pictures (16:9)
    static constexpr int kHeight = 360;  ///< px

    /// The picture's pixels, RGBA, rows from the top.
    static std::vector<uint8_t> draw(const MapShape& shape);
    /// The picture of a map that cannot be ridden.
    static std::vector<uint8_t> refused();
    /// A sprite of the pixels (kWidth × kHeight).
    static std::shared_ptr<eng::Sprite> sprite(std::vector<uint8_t> rgba);
};
