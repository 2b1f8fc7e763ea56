#pragma once
// The driving-input mapping: turns the player's controls into the seven control inputs of the bike and the
// three positions of the HUD's control gauges, once per frame of a run. The game controller calls it from
// GameUpdata, the bike test rig from its update.
//
// Which controls a platform has is decided here alone (modeFor): the touch panel on the phones, keyboard,
// mouse and gamepad on the desktops, nothing elsewhere. So is the brake ramp (ramp): the desktop brake key
// and the touch panel's brake buttons both move a brake level toward 1 while held and toward 0 otherwise.
//
// Desktop mode: the buttons "gear 1" .. "gear 5" pick the gear (the highest pressed this frame wins; the
// digit keys), "gear up" / "gear down" shift one gear (the gamepad's d-pad, a key the player binds),
// "Mouse X" / "Mouse Y" lean, "Mouse ScrollWheel" opens (one way) or closes (the other) the throttle, the
// button "brake" (space, "gamepad x") works both brakes through the ramp, "clutch" × 3 moves the clutch. The
// axes come from Config/input.json, where the keyboard alone and a gamepad are bound as well, with the keys
// the player rebound in the settings (KeyBindings).
// Touch mode: the slide pads' per-frame drags and the brake buttons' levels of the touch panel, passed in
// by the caller.
#include "engine/core/Math.h"
#include "engine/core/Platform.h"

namespace eng {
class Input;
}
class MotoControl;

/// One frame of driving: the arguments of MotoControl::ControlFunction and of the HUD's ControlFunction.
struct DriveCommand {
    float leanX = 0;        ///< lean input, horizontal
    float leanY = 0;        ///< lean input, vertical
    float throttle = 0;     ///< throttle request: its sign opens (+) or closes (-) a step of 10
    float rearBrake = 0;    ///< rear brake level 0..1
    float frontBrake = 0;   ///< front brake level 0..1
    float clutch = 0;       ///< change of the clutch engagement this frame
    int gear = -1;          ///< gear 1..5 to engage, -1 to keep
    float hudClutch = 0;    ///< HUD clutch lever: the clutch change with the opposite sign
    float hudBrake = 1;     ///< HUD brake lever: 1 - the rear brake level
    float hudThrottle = 0;  ///< HUD throttle gauge: the throttle request
};

/// The touch panel's values that the touch mapping reads (MultiTouchButtonMonitor).
struct TouchDrive {
    eng::Vec2 clutchDrag;    ///< px the clutch pad's finger moved this frame
    eng::Vec2 throttleDrag;  ///< px the throttle pad's finger moved this frame
    eng::Vec2 leanDrag;      ///< px the lean pad's finger moved this frame
    float rearBrake = 0;     ///< rear brake level 0..1
    float frontBrake = 0;    ///< front brake level 0..1
    int gear = 1;            ///< the on-screen gear buttons' gear 1..5
};

class DriveInput {
public:
    enum class Mode { None, Desktop, Touch };

    /// Touch on the phones (Android, iOS), desktop on the Windows, Linux and macOS players and editors,
    /// none on any other platform (the bike keeps its last inputs).
    static Mode modeFor(const eng::Platform& platform);
    /// A brake level 0..1 one frame of dt s on: toward 1 while held, toward 0 otherwise, a full ramp taking
    /// time s. A ramp time that is not positive makes the brake a switch (and never divides by it).
    static float ramp(float level, bool held, float time, float dt);

    /// The desktop mapping of this frame. frameTime in s; rampTime: the brake ramp's time in s (the touch
    /// panel's FbrakeTime, 0.2 at start); currentGear: the bike's gear, for the gamepad's d-pad shifts.
    /// brakeHeld and brakeLevel are the desktop brake key's state, kept by the caller from frame to frame
    /// (the game controller's windowsBrakeSwitch and windowsBrake): this frame's key presses and ramp step
    /// update them.
    static DriveCommand desktop(const eng::Input& input, float frameTime, float rampTime, int currentGear,
                                bool& brakeHeld, float& brakeLevel);
    /// The touch mapping of this frame.
    static DriveCommand touch(const TouchDrive& panel);
    /// Hands a command to the bike (its ControlFunction).
    static void drive(MotoControl& bike, const DriveCommand& cmd);
};
