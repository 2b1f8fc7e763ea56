#pragma once
// Immediate-mode GUI drawing, for a component's onGui: each call draws for the current frame only.
// Rectangles are in screen px with the origin at the TOP left (as GUI layouts are written).
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng::gui {

struct LabelStyle {
    int fontSize = 28;        ///< px per em
    Color color{1, 1, 1, 1};  ///< text colour
};

/// Draws text in rect (px, origin top left), aligned to its upper left, clipped to nothing (it may spill).
void label(Rect rect, const std::string& text, const LabelStyle& style = {});

struct QueuedLabel {
    Rect rect;
    std::string text;
    LabelStyle style;
};
/// The labels asked for since the last clear (the UI module draws and clears them every frame).
const std::vector<QueuedLabel>& queuedLabels();
void clearQueuedLabels();

}  // namespace eng::gui
