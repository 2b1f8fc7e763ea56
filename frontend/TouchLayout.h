#pragma once
// Where the touch panel's controls stand for the player's settings: the layout the game scene gives them,
// scaled by the pad size about each control's anchor (the screen corner it keeps to, so a cluster of
// controls grows together without running into itself), the scale lowered as far as needed to keep every
// control on the screen and the two corners' clusters apart, mirrored left to right for a left-handed
// player, and the controls' pictures (their children's too) drawn at the pad opacity times the alpha the
// scene gives them.
//
//   TouchLayout layout;
//   layout.capture({pad, button, ...});           // once, before anything moves them
//   layout.apply({1.4f, 0.2f, true}, canvasSize);  // whenever the settings or the screen change
#include <vector>

#include "engine/core/Math.h"

namespace eng {
class Image;
class Node;
class RectTransform;
}  // namespace eng

class TouchLayout {
public:
    struct Look {
        float size = 1;       ///< factor on the controls' size (and their distance from their corner)
        float opacity = 1;    ///< factor on the controls' alpha
        bool mirror = false;  ///< left-handed: mirrored left to right
        bool operator==(const Look&) const = default;
    };
    static constexpr float kGap = 24;  ///< canvas units kept between the two corners' clusters

    /// Remembers how the scene places these controls (nodes without a RectTransform are left out).
    void capture(const std::vector<eng::Node*>& controls);
    /// Places the controls for `look` inside a parent rect of `parentSize` canvas units.
    void apply(const Look& look, eng::Vec2 parentSize);
    /// The scale apply() used last: look.size, or less where that would not fit.
    float appliedScale() const { return scale_; }

private:
    struct Picture {
        eng::Image* image = nullptr;
        float alpha = 1;  ///< as the scene gives it
    };
    struct Place {
        eng::RectTransform* rt = nullptr;
        eng::Vec2 anchorMin, anchorMax, pivot, anchoredPosition;
        eng::Vec3 scale{1, 1, 1};
        std::vector<Picture> pictures;
    };
    /// The control's box in its parent's units (origin at the parent's bottom left) at scale s, unmirrored.
    static eng::Rect boxAt(const Place& p, float s, eng::Vec2 parentSize);
    bool fits(float s, eng::Vec2 parentSize) const;

    std::vector<Place> places_;
    float scale_ = 1;
};
