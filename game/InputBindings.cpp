/*
 * Builds the table of named input axes the game starts from. Small builders each fill one entry
 * for one kind of device, and builtIn() lists their results in a fresh vector on each call.
 * Several entries share a name, such as "Mouse X" for mouse, keys and stick; KeyBindings finds the
 * key entries by that name, so an axis renamed here has to be renamed there too.
 */
#include "game/InputBindings.h"

namespace {

using eng::AxisType;
using eng::InputAxis;

InputAxis mouse(const char* name, int axis, float sensitivity) {
    InputAxis a;
    a.name = name;
    a.type = AxisType::Mouse;
    a.axis = axis;
    a.sensitivity = sensitivity;
    return a;
}

// Starts from a mouse entry and changes only the type, so a setting added to mouse() reaches the
// wheel as well.
InputAxis wheel(const char* name, int axis, float sensitivity) {
    InputAxis a = mouse(name, axis, sensitivity);
    a.type = AxisType::Wheel;
    return a;
}

// An empty key name leaves that side without a key. KeyBindings rewrites positive and negative but
// not the second keys.
InputAxis keys(const char* name, const char* positive, const char* negative, float sensitivity, float gravity,
               bool snap, const char* altPositive = "", const char* altNegative = "") {
    InputAxis a;
    a.name = name;
    a.type = AxisType::Key;
    a.positive = positive;
    a.negative = negative;
    a.altPositive = altPositive;
    a.altNegative = altNegative;
    a.sensitivity = sensitivity;
    a.gravity = gravity;
    a.snap = snap;
    return a;
}

InputAxis pad(const char* name, const char* stick, float deadZone, bool invert) {
    InputAxis a;
    a.name = name;
    a.type = AxisType::Gamepad;
    a.gamepadAxis = stick;
    a.sensitivity = 1;
    a.deadZone = deadZone;
    a.invert = invert;
    return a;
}

}  // namespace

std::vector<InputAxis> InputBindings::builtIn() {
    // The side matters as much as the key: "w" opens the throttle from the negative side of "Mouse
    // ScrollWheel", so the right trigger is inverted to push the same way.
    return {
        mouse("Mouse X", 0, 0.1f),
        keys("Mouse X", "right", "left", 3, 3, true, "d", "a"),
        pad("Mouse X", "leftx", 0.19f, false),

        mouse("Mouse Y", 1, 0.1f),
        keys("Mouse Y", "up", "down", 3, 3, true),
        pad("Mouse Y", "lefty", 0.19f, true),

        wheel("Mouse ScrollWheel", 1, 0.1f),
        keys("Mouse ScrollWheel", "s", "w", 1000, 1000, false),
        pad("Mouse ScrollWheel", "righttrigger", 0.1f, true),
        pad("Mouse ScrollWheel", "lefttrigger", 0.1f, false),

        keys("clutch", "q", "e", 0.04f, 1000, true, "gamepad leftshoulder", "gamepad rightshoulder"),

        // Read as buttons (Input::getButtonDown): the brake and the gears.
        keys("brake", "space", "", 1000, 1000, false, "gamepad x"),
        keys("gear 1", "1", "", 1000, 1000, false),
        keys("gear 2", "2", "", 1000, 1000, false),
        keys("gear 3", "3", "", 1000, 1000, false),
        keys("gear 4", "4", "", 1000, 1000, false),
        keys("gear 5", "5", "", 1000, 1000, false),
        keys("gear up", "", "", 1000, 1000, false, "gamepad dpup"),
        keys("gear down", "", "", 1000, 1000, false, "gamepad dpdown"),

        keys("Submit", "return", "", 1000, 1000, false, "gamepad a"),
        keys("Cancel", "escape", "", 1000, 1000, false, "gamepad b"),
    };
}
