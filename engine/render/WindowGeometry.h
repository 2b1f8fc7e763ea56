#pragma once
// The window's sizes as the game uses them, from what the platform reports and what the GL surface really
// is. The two differ when the platform believes a change that did not happen: without a window manager a
// desktop-fullscreen request is reported as done (the display's size) while the window keeps its size.
// The picture is drawn at the surface's real size and pointer positions (window points, from the top
// left) are mapped onto it with the reported points-to-px ratio.
#include "engine/core/Math.h"

namespace eng {

struct WindowGeometry {
    int pointsW = 0, pointsH = 0;      ///< window size the platform reports, points
    int reportedW = 0, reportedH = 0;  ///< drawable size the platform reports, px
    int surfaceW = 0, surfaceH = 0;    ///< drawable size the GL surface has, px (0: not known)

    /// Drawable px per window point (1 where nothing is known).
    float scale() const {
        return pointsW > 0 && reportedW > 0 ? static_cast<float>(reportedW) / static_cast<float>(pointsW) : 1;
    }
    /// The size the picture is drawn at, px: the surface's where it is known, else the reported one.
    int drawW() const { return surfaceW > 0 && surfaceH > 0 ? surfaceW : reportedW; }
    int drawH() const { return surfaceW > 0 && surfaceH > 0 ? surfaceH : reportedH; }
    /// Whether the surface is known and differs from what the platform reports.
    bool mismatch() const {
        return surfaceW > 0 && surfaceH > 0 && (surfaceW != reportedW || surfaceH != reportedH);
    }
    /// A window point (from the top left, y down) as drawable px from the bottom left.
    Vec2 fromWindow(float x, float y) const {
        float s = scale();
        return {x * s, static_cast<float>(drawH()) - y * s};
    }
};

}  // namespace eng
