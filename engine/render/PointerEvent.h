#pragma once
// A pointer (mouse button or finger) going down, moving or going up, in screen pixels from the bottom left.
// The window turns platform events into these; the UI's event system reads them for its buttons.
#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

struct PointerEvent {
    enum class Phase { Down, Move, Up };
    int64_t id = 0;  ///< mouse: -1 - button index; finger: its id
    Phase phase = Phase::Down;
    Vec2 position;  ///< px from the bottom left of the screen
};

}  // namespace eng
