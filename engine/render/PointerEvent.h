#pragma once
// A pointer (mouse button or finger) going down, moving, going up or taken away, in screen pixels from the
// bottom left. The window turns the mouse's platform events into these and the UI module the input module's
// finger events; the UI's event system reads them for its buttons.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

struct PointerEvent {
    /// Cancel: the pointer is gone without being lifted over anything (a cancelled touch, a lost focus).
    enum class Phase { Down, Move, Up, Cancel };
    int64_t id = 0;  ///< mouse: -1 - button index; finger: its id
    Phase phase = Phase::Down;
    Vec2 position;  ///< px from the bottom left of the screen
};

}  // namespace eng
