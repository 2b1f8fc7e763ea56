#pragma once
// The game's named input axes as it is built with them: what the README's Controls table lists and
// assets/Config/input.json holds. The input module falls back on them where that file is missing or broken
// (name by name), so a bad file never leaves a bike that cannot be ridden.
#include <vector>

#include "engine/input/InputAxis.h"

class InputBindings {
public:
    /// "Mouse X" and "Mouse Y" (lean: mouse, arrows or A / D, the left stick), "Mouse ScrollWheel"
    /// (throttle: wheel, W / S, the triggers), "clutch" (Q / E, the shoulders), the buttons "brake" (space,
    /// the pad's X), "gear 1" .. "gear 5" (the digit keys), "gear up" and "gear down" (no key until the
    /// player binds one; the pad's d-pad), "Submit" and "Cancel".
    static std::vector<eng::InputAxis> builtIn();
};
