#pragma once
// A sprite: a rectangle of a texture with a pivot and a pixels-per-unit scale. Loading "<path>" takes the
// whole PNG and its sidecar "<path>.meta.json" {"pivot": [x, y], "ppu": N, "wrap": "clamp" | "repeat" |
// "repeat-x"}.
#include <memory>

#include "engine/core/Asset.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {

class Sprite : public Asset {
public:
    static constexpr const char* kExtensions[] = {".png"};
    static std::shared_ptr<Sprite> load(AssetSource& src);

    /// A sprite in code; rect in px of the texture (from its bottom left), pivot a fraction of the rect.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);
    /// The whole texture.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Vec2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    Rect rect() const { return rect_; }           ///< px of the texture, from its bottom left
    Vec2 pivot() const { return pivot_; }         ///< fraction of the rect, (0, 0) = bottom left
    float pixelsPerUnit() const { return ppu_; }  ///< px per world unit
    /// Size in world units (rect size / pixels per unit).
    Vec2 size() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
    /// The rectangle in the sprite's local units with the pivot at the origin.
    Rect localBounds() const {
        Vec2 s = size();
        return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
    }
    /// Texture coordinates of the rect: (u0, v0, u1, v1).
    Vec4 uv() const;

private:
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_{0.5f, 0.5f};
    float ppu_ = 100;
};

}  // namespace eng
