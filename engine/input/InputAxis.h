#pragma once
// A named input axis: one binding of a name ("Mouse X", "clutch") to keys, mouse movement, the wheel or a
// gamepad stick, with the smoothing that key axes get. Several bindings may share a name: the input module
// reports the one with the largest magnitude.
//
// Config/input.json holds {"axes": [ {binding}, ... ]} with the fields below under the same names; "type" is
// "key", "mouse", "wheel" or "gamepad". The input module falls back on the bindings it is built with
// (InputOptions::builtInAxes) where the file is missing or broken, name by name.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace eng {

enum class AxisType {
    Key,      ///< positive / negative keys, smoothed by sensitivity and gravity
    Mouse,    ///< mouse movement this frame, in px, along `axis` (0 x, 1 y up)
    Wheel,    ///< wheel notches this frame (+ away from the player), along `axis` (0 horizontal, 1 vertical)
    Gamepad,  ///< a gamepad stick or trigger, -1..1 (triggers 0..1)
};

struct InputAxis {
    std::string name;               ///< the name the game asks for
    AxisType type = AxisType::Key;  ///< what drives it
    std::string positive;           ///< key name pushing toward +1 (Key)
    std::string negative;           ///< key name pushing toward -1 (Key)
    std::string altPositive;        ///< second key toward +1 (Key)
    std::string altNegative;        ///< second key toward -1 (Key)
    float sensitivity = 3;          ///< Key: units/s toward the target; Mouse: per px; Wheel: per notch;
                                    ///< Gamepad: factor on the stick value
    float gravity = 3;              ///< Key: units/s back toward 0 while no key is held
    float deadZone = 0.001f;        ///< Gamepad: stick values with a smaller magnitude read 0
    bool snap = false;              ///< Key: jump to 0 first when the opposite key is pressed
    bool invert = false;            ///< negate the value as it is read (the smoothing runs unnegated)
    int axis = 0;                   ///< Mouse / Wheel: 0 horizontal, 1 vertical
    std::string gamepadAxis;        ///< Gamepad: "leftx", "lefty", "rightx", "righty", "lefttrigger",
                                    ///< "righttrigger" (stick y is + downward, as the pads report it)
    int gamepad = -1;               ///< Gamepad: which pad (0 the first opened), -1 any pad

    bool operator==(const InputAxis&) const = default;

    /// Reads one binding; nullopt with a reason in *error when a field has the wrong type, the type is
    /// unknown, or a value cannot work: a sensitivity that is not above 0, a gravity below 0, a dead zone
    /// outside 0..1, a number that is not finite, an `axis` other than 0 or 1, a pad index that is not a
    /// whole number from -1 to 15, an unknown `gamepadAxis`.
    static std::optional<InputAxis> fromJson(const Json& j, std::string* error);
    /// Reads {"axes": [...]}; bad entries are logged as errors naming `file` and skipped.
    static std::vector<InputAxis> listFromJson(const Json& j, const std::string& file);
};

/// The running value of one binding.
struct AxisState {
    float value = 0;  ///< smoothed value
    float raw = 0;    ///< unsmoothed value (-1, 0, 1 for keys)
};

/// Moves a key axis one frame: target -1, 0 or 1; dt in s.
void stepKeyAxis(const InputAxis& a, AxisState& s, float target, float dt);

}  // namespace eng
