#include "level/MapProfile.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Random.h"
#include "level/MapLimits.h"
#include "level/MapPiece.h"
#include "level/RallyCourse.h"

namespace {

constexpr float kRandomRoughness = 0.6f;  // the random course: about as rough as a middling rally
constexpr float kRollFrom = 8;            // world x where the hills begin (level ground under the spawn)
constexpr float kRollIn = 40;             // world units over which they grow to their full height

/// Gentle hills: two waves of 96 m and 41 m, growing in after the start.
float rolling(float x) {
    constexpr float tau = 2 * std::numbers::pi_v<float>;
    float grow = std::clamp((x - kRollFrom) / kRollIn, 0.0f, 1.0f);
    return grow * (2.5f * std::sin(tau * (x - kRollFrom) / 96) + 1.0f * std::sin(tau * (x - kRollFrom) / 41));
}

}  // namespace

std::vector<std::array<float, 5>> MapProfile::heights(Kind kind, uint64_t seed) {
    std::vector<std::array<float, 5>> out(MapPiece::kCount, std::array<float, 5>{});
    if (kind == Kind::Rolling) {
        for (int i = 0; i < MapPiece::kCount; ++i)
            for (int k = 0; k < 5; ++k)
                out[static_cast<size_t>(i)][static_cast<size_t>(k)] =
                    rolling(MapPiece::centre(i) + static_cast<float>(k - 2));
    } else if (kind == Kind::Random) {
        eng::Random random(seed);
        RallyCourse course = RallyCourse::generate(random, kRandomRoughness);
        for (int i = 0; i < MapPiece::kCount; ++i) {
            const terrainBlock& b = *course.blocks[static_cast<size_t>(i)];
            std::array<float, 5> h{b.point1.y, b.point2.y, b.point3.y, b.point4.y, b.point5.y};
            for (float& v : h) v = std::clamp(v, MapLimits::kMinHeight, MapLimits::kMaxHeight);
            out[static_cast<size_t>(i)] = h;
        }
    }
    return out;
}

eng::Json MapProfile::terrain(const std::string& name, Kind kind, uint64_t seed) {
    eng::Json pieces = eng::Json::array();
    std::vector<std::array<float, 5>> h = heights(kind, seed);
    for (int i = 0; i < MapPiece::kCount; ++i)
        pieces.push(
            MapPiece::entry(i, h[static_cast<size_t>(i)], false, i == 0 ? eng::Vec2{1, 1} : eng::Vec2{2, 1}));
    return eng::Json::object({{"name", name}, {"children", std::move(pieces)}});
}

eng::Json MapProfile::noItems(const std::string& name) {
    return eng::Json::object({{"name", name + "Item"}, {"children", eng::Json::array()}});
}
