/*
 * Paints a map's course into an RGBA pixel buffer and wraps such a buffer as a sprite. draw lays
 * down the frame and background, then the ground, the profile line, the start mark and the items,
 * each over what came before, so the order decides what stays visible. refused paints a cross on
 * the same background for a map that has no usable shape. Both work on a Canvas of fixed size that
 * clips whatever falls outside it, and their result is what sprite expects.
 */
#include "frontend/MapPicture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "level/ItemPalette.h"
#include "level/MapLimits.h"
#include "level/MapPiece.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

constexpr int kFrame = 10;            // px of the cream frame
constexpr Rgb kCream{246, 236, 214};  // the frame, as on the game's own pictures
constexpr Rgb kSkyTop{40, 48, 62};    // the strip's dark ground, top to bottom
constexpr Rgb kSkyLow{62, 74, 92};
constexpr Rgb kEarth{74, 92, 62};     // below the profile
constexpr Rgb kLine{140, 220, 120};   // the profile, the editor's green
constexpr Rgb kMud{120, 80, 40};      // a stretch of mud
constexpr Rgb kItem{255, 220, 90};    // an item, the editor's yellow
constexpr Rgb kTree{96, 170, 96};     // a tree, darker than the line
constexpr Rgb kFlag{235, 70, 50};     // the finish flag
constexpr Rgb kStart{255, 255, 255};  // the start (x = 0)

// Pixels are stored row by row from the top, four bytes each.
class Canvas {
public:
    // Filling with 255 makes every pixel opaque; set writes only the three colour bytes, so alpha
    // stays at 255.
    Canvas() : px_(static_cast<size_t>(MapPicture::kWidth * MapPicture::kHeight * 4), 255) {}
    void set(int x, int y, Rgb c, float a = 1) {
        if (x < 0 || y < 0 || x >= MapPicture::kWidth || y >= MapPicture::kHeight) return;
        uint8_t* p = &px_[static_cast<size_t>((y * MapPicture::kWidth + x) * 4)];
        // Mixes the colour into what is already there: 100 covered by 200 at a = 0.25 gives 125.
        for (size_t k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::lround(p[k] * (1 - a) + c[k] * a));
    }
    // x1 and y1 are exclusive, and an empty or reversed range paints nothing.
    void fill(int x0, int y0, int x1, int y1, Rgb c, float a = 1) {
        for (int y = std::max(0, y0); y < std::min(MapPicture::kHeight, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(MapPicture::kWidth, x1); ++x) set(x, y, c, a);
    }
    void dot(float cx, float cy, float r, Rgb c) {
        for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
            for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
                // Distance is measured from the pixel's centre, and the edge fades over one pixel:
                // with r = 1, a pixel at distance 0.5 is fully covered, one at 1 is half covered
                // and one at 1.5 is untouched.
                float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
                if (d <= r + 0.5f) set(x, y, c, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
            }
    }
    /// The frame and the dark ground inside it.
    void background() {
        // Cream goes over the whole image first; the rows below then cover all but a border of
        // kFrame pixels.
        fill(0, 0, MapPicture::kWidth, MapPicture::kHeight, kCream);
        for (int y = kFrame; y < MapPicture::kHeight - kFrame; ++y) {
            float t = static_cast<float>(y - kFrame) / static_cast<float>(MapPicture::kHeight - 2 * kFrame);
            Rgb c{};
            for (size_t k = 0; k < 3; ++k)
                c[k] = static_cast<uint8_t>(kSkyTop[k] + (kSkyLow[k] - kSkyTop[k]) * t);
            fill(kFrame, y, MapPicture::kWidth - kFrame, y + 1, c);
        }
    }
    // Moves the buffer out, so nothing may be painted on this canvas afterwards.
    std::vector<uint8_t> take() { return std::move(px_); }

private:
    std::vector<uint8_t> px_;
};

}  // namespace

std::vector<uint8_t> MapPicture::draw(const MapShape& shape) {
    Canvas c;
    c.background();
    const float left = static_cast<float>(kFrame + 6), right = static_cast<float>(kWidth - kFrame - 6);
    const float top = static_cast<float>(kFrame + 40), bottom = static_cast<float>(kHeight - kFrame - 24);
    const std::pair<float, float> range = shape.heightRange();
    float lo = range.first, hi = range.second;
    // The minimum of 8 keeps small bumps from filling the whole height and avoids a division by
    // zero on level ground. A course level at 3 gets span 8 and lo -1, which puts it halfway up
    // the strip.
    float span = std::max(8.0f, hi - lo);
    float mid = (lo + hi) / 2;
    lo = mid - span / 2;
    auto sx = [&](float x) {
        return left + (x - MapLimits::kCourseLeft) / (MapLimits::kCourseRight - MapLimits::kCourseLeft) *
                          (right - left);
    };
    // Image rows count downwards, so greater heights give smaller y: lo lands on bottom and lo +
    // span on top.
    auto sy = [&](float y) { return bottom - (y - lo) / span * (bottom - top); };
    // The ground, column by column, and its mud.
    for (int x = static_cast<int>(left); x < static_cast<int>(right); ++x) {
        // The inverse of sx, taken at the centre of the pixel column, so the ground is sampled
        // where it is painted.
        float wx = MapLimits::kCourseLeft + (static_cast<float>(x) + 0.5f - left) / (right - left) *
                                                (MapLimits::kCourseRight - MapLimits::kCourseLeft);
        float gy = sy(shape.groundAt(wx));
        // Pieces lie side by side from kCourseLeft, each kWidth wide. A column past the last piece
        // counts as not muddy.
        int piece = static_cast<int>((wx - MapLimits::kCourseLeft) / MapPiece::kWidth);
        bool mud = piece >= 0 && static_cast<size_t>(piece) < shape.pieces.size() &&
                   shape.pieces[static_cast<size_t>(piece)].mud;
        c.fill(x, static_cast<int>(std::ceil(gy)), x + 1, kHeight - kFrame, mud ? kMud : kEarth);
        // A faint tint above the ground marks the muddy stretch, even where little ground is
        // visible below it.
        if (mud) c.fill(x, static_cast<int>(top) - 30, x + 1, static_cast<int>(gy), kMud, 0.25f);
    }
    // The profile line, two px thick, through the control points.
    for (size_t i = 0; i < shape.pieces.size(); ++i)
        for (size_t k = 0; k + 1 < 5; ++k) {
            float x0 = MapPiece::centre(static_cast<int>(i)) + static_cast<float>(k) - 2;
            float a = sx(x0), b = sx(x0 + 1);
            float ya = sy(shape.pieces[i].heights[k]), yb = sy(shape.pieces[i].heights[k + 1]);
            // Rounding the length up keeps the dots at most one pixel apart: a segment of 10.3
            // pixels takes 11 steps. Steep segments therefore show no gaps.
            int steps = std::max(2, static_cast<int>(std::ceil(std::hypot(b - a, yb - ya))));
            for (int s = 0; s <= steps; ++s) {
                float t = static_cast<float>(s) / static_cast<float>(steps);
                c.dot(a + (b - a) * t, ya + (yb - ya) * t, 1.0f, kLine);
            }
        }
    // The start, the items and the flag.
    c.fill(static_cast<int>(sx(0)), static_cast<int>(top) - 30, static_cast<int>(sx(0)) + 1,
           static_cast<int>(sy(shape.groundAt(0))), kStart, 0.5f);
    const auto& kinds = ItemPalette::kinds();
    for (const MapShape::Item& it : shape.items) {
        const ItemPalette::Kind& k = kinds.at(static_cast<size_t>(it.kind));
        if (k.wall) continue;
        // An item far above or below the ground's range is moved to the edge of the strip instead
        // of vanishing. The limits stay inside the frame.
        float y = std::clamp(sy(it.at.y), top - 30, bottom + 20);
        if (k.prefix == "EndFlag") {
            float x = sx(it.at.x);
            c.fill(static_cast<int>(x), static_cast<int>(y) - 26, static_cast<int>(x) + 2,
                   static_cast<int>(y), kFlag);
            // The pennant loses one pixel per row, from 12 wide at the top to 5 in the eighth row.
            for (int r = 0; r < 8; ++r)
                c.fill(static_cast<int>(x) + 2, static_cast<int>(y) - 26 + r, static_cast<int>(x) + 14 - r,
                       static_cast<int>(y) - 25 + r, kFlag);
        } else {
            c.dot(sx(it.at.x), y, k.prefix == "tree" ? 1.6f : 2.2f, k.prefix == "tree" ? kTree : kItem);
        }
    }
    return c.take();
}

std::vector<uint8_t> MapPicture::refused() {
    Canvas c;
    c.background();
    // A red cross over the empty strip.
    for (int s = 0; s < 2000; ++s) {
        float t = static_cast<float>(s) / 2000;
        float x = 200 + 240 * t, y0 = 80 + 200 * t, y1 = 280 - 200 * t;
        c.dot(x, y0, 4, kFlag);
        c.dot(x, y1, 4, kFlag);
    }
    return c.take();
}

// rgba must hold kWidth * kHeight * 4 bytes, as the results of draw and refused do.
std::shared_ptr<eng::Sprite> MapPicture::sprite(std::vector<uint8_t> rgba) {
    return eng::Sprite::create(eng::Texture::fromPixels(kWidth, kHeight, std::move(rgba)));
}
