#pragma once
// The screen the game draws to, as one engine service (engine.screen()): its size in drawable pixels and
// the display scale, drawable pixels per window point (2 on a high-DPI display, where the platform reports
// mouse positions in points). Input, cameras, canvases and the renderer all read it, so a screen point means
// the same pixel to each of them. The window keeps it current; without a window (headless runs, tests) it
// keeps what it was given, 1920 x 1080 at scale 1 at start.
#include "engine/core/Math.h"

namespace eng {

class Screen {
public:
    int width() const { return width_; }    ///< drawable px
    int height() const { return height_; }  ///< drawable px
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    /// Drawable px per window point.
    float scale() const { return scale_; }

    /// Sizes below 1 become 1.
    void setSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    /// A scale that is not a positive finite number becomes 1.
    void setScale(float s) { scale_ = s > 0 && s < 1e6f ? s : 1; }

    /// A window point (the platform's: from the top left, y down) as px from the bottom left.
    Vec2 fromWindowPoint(Vec2 p) const { return {p.x * scale_, static_cast<float>(height_) - p.y * scale_}; }
    /// Px from the bottom left as a window point.
    Vec2 toWindowPoint(Vec2 px) const {
        return {px.x / scale_, (static_cast<float>(height_) - px.y) / scale_};
    }

private:
    int width_ = 1920;
    int height_ = 1080;
    float scale_ = 1;
};

}  // namespace eng
