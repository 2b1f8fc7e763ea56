#pragma once
// Immediate-mode GUI drawing, for a component's onGui: each call draws for the current frame only, over
// everything else, through the UI module of the engine it is given (UiModule::label; without a UI module
// nothing is drawn). Rectangles are in screen px with the origin at the TOP left (as GUI layouts are
// written).
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Engine;

namespace gui {

struct LabelStyle {
    int fontSize = 28;        ///< px per em
    Color color{1, 1, 1, 1};  ///< text colour
};

struct QueuedLabel {
    Rect rect;         ///< px, origin top left
    std::string text;  ///< lines split at '\n'
    LabelStyle style;
};

/// Draws text in rect (px, origin top left) this frame, aligned to its upper left, clipped to nothing (it
/// may spill).
void label(Engine& engine, Rect rect, const std::string& text, const LabelStyle& style = {});

}  // namespace gui
}  // namespace eng
