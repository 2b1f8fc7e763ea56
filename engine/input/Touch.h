#pragma once
// One finger on the screen, as the input module reports it for the current frame.
#include "engine/core/Math.h"

namespace eng {

/// Where a finger is in its life during this frame.
enum class TouchPhase {
    Began,       ///< put down this frame
    Moved,       ///< moved this frame
    Stationary,  ///< down, not moved this frame
    Ended,       ///< lifted this frame (gone next frame)
    Canceled,    ///< taken away by the system (focus lost, app paused); gone next frame
};

struct Touch {
    int fingerId = -1;  ///< small id, stable while the finger is down (lowest free, from 0)
    TouchPhase phase = TouchPhase::Began;  ///< phase in this frame
    Vec2 position;                         ///< px from the bottom-left corner of the screen
    Vec2 deltaPosition;                    ///< px moved since the previous frame (y up)
    Vec2 rawPosition;                      ///< px where the finger went down
};

/// One thing a finger did, in the order the platform reported it. A frame may hold several for one finger
/// (down and up, or up and down again as a new touch): whoever needs every press and release reads these
/// in order rather than the frame's one state per finger.
struct TouchEvent {
    int fingerId = -1;                     ///< the touch's small id (Touch::fingerId)
    TouchPhase phase = TouchPhase::Began;  ///< Began, Moved, Ended or Canceled (never Stationary)
    Vec2 position;                         ///< px from the bottom-left corner of the screen
    bool fromMouse = false;                ///< the mouse acting as a finger (a phone run on a desktop)
};

/// "Began", "Moved", ... for log lines.
const char* toString(TouchPhase phase);

}  // namespace eng
