#pragma once
// The tracking record of one slide pad of the touch panel: which finger holds it and where that finger was.
#include <string>

#include "engine/core/Math.h"

class mess {
public:
    std::string name;   ///< pad label: "clutch", "throttle" or "MoveL"
    int number = -1;    ///< finger id of the touch that holds the pad; -1 while free
    eng::Vec2 lastPos;  ///< px, where the finger was when the displacement was last taken; (0, 0) while free
    eng::Vec2 currPos;  ///< px, where the finger is now; (0, 0) while free

    bool held() const { return number != -1; }
    /// Frees the pad.
    void release() {
        number = -1;
        lastPos = currPos = {};
    }
};
