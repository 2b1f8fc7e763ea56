#pragma once
// The driving-input mapping: turns the player's controls into the seven control inputs of the bike and the
// three positions of the HUD's control gauges, once per frame of a run. The game controller owns one and
// calls it from GameUpdata.
//
// Desktop mode (every desktop platform): digit keys 1..5 pick the gear (the highest pressed this frame
// wins), "Mouse X" / "Mouse Y" lean, "Mouse ScrollWheel" opens (one way) or closes (the other) the throttle,
// space works both brakes through a ramp of FbrakeTime s, "clutch" × 3 moves the clutch. The axes come from
// Config/input.json, where the keyboard alone and a gamepad are bound as well; a gamepad also shifts with
// its d-pad (up / down one gear) and brakes with "gamepad x" like the space key.
// Touch mode (Android, iOS): the slide pads' per-frame drags and the brake buttons' levels of the touch
// panel, passed in by the caller.
#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Platform.h"

namespace eng {
class Input;
}
class MotoControl;

/// One frame of driving: the arguments of MotoControl::ControlFunction and of the HUD's ControlFunction.
struct DriveCommand {
    float mouseXT = 0;    ///< lean input, horizontal
    float mouseYT = 0;    ///< lean input, vertical
    float throttle = 0;   ///< throttle request: its sign opens (+) or closes (-) a step of 10
    float bbrake = 0;     ///< rear brake 0..1
    float fbrake = 0;     ///< front brake 0..1
    float clutch = 0;     ///< change of the clutch engagement this frame
    int gear = -1;        ///< gear 1..5 to engage, -1 to keep
    float clutchT = 0;    ///< HUD clutch lever: the clutch value with the opposite sign of `clutch`
    float brakeT = 1;     ///< HUD brake lever: 1 - the rear brake level
    float throttleT = 0;  ///< HUD throttle gauge: the throttle request
};

/// The touch panel's values that the touch mapping reads (MultiTouchButtonMonitor).
struct TouchDrive {
    eng::Vec2 clutchMove;    ///< px the clutch pad's finger moved this frame
    eng::Vec2 throttleMove;  ///< px the throttle pad's finger moved this frame
    eng::Vec2 MoveLMove;     ///< px the lean pad's finger moved this frame
    float BbrakePower = 0;   ///< rear brake level 0..1
    float FbrakePower = 0;   ///< front brake level 0..1
    int GGear = 1;           ///< the on-screen gear buttons' gear 1..5
};

class DriveInput {
public:
    enum class Mode { None, Desktop, Touch };

    bool windowsBrakeSwitch = false;  ///< the desktop brake key is held
    float windowsBrake = 0;           ///< desktop brake level 0..1, ramped

    /// Touch on the phones (Android, iOS), desktop everywhere else.
    static Mode modeFor(const eng::Platform& platform);

    /// The desktop mapping of this frame. frameTime in s; FbrakeTime: the brake ramp's time in s (the touch
    /// panel's, 0.2 at start); currentGear: the bike's gear, for the gamepad's d-pad shifts.
    DriveCommand desktop(const eng::Input& input, float frameTime, float FbrakeTime, int currentGear);
    /// The touch mapping of this frame.
    static DriveCommand touch(const TouchDrive& panel);
    /// Hands a command to the bike (its ControlFunction).
    static void drive(MotoControl& bike, const DriveCommand& cmd);
};
