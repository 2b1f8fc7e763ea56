/*
 * Turns one frame of input into a DriveCommand and passes seven of its ten fields to the bike;
 * clutchT, brakeT and throttleT are left for the caller's gauges. The touch mapping depends on its
 * argument alone, while the desktop mapping keeps the brake switch and level between frames, so it
 * has to run once per frame on the same object.
 */
#include "game/DriveInput.h"

#include <algorithm>
#include <string>

#include "bike/MotoControl.h"
#include "engine/input/Input.h"

DriveInput::Mode DriveInput::modeFor(const eng::Platform& platform) {
    return platform.isMobile() ? Mode::Touch : Mode::Desktop;
}

DriveCommand DriveInput::desktop(const eng::Input& in, float frameTime, float FbrakeTime, int currentGear) {
    DriveCommand c;
    for (int digit = 1; digit <= 5; ++digit)
        if (in.getKeyDown(std::to_string(digit))) c.gear = digit;
    // A digit key takes precedence over the d-pad. From gear 0 or below, up gives 1; at 5 up and
    // at 1 down the gear stays -1.
    if (c.gear == -1 && in.gamepadCount() > 0) {
        if (in.getKeyDown("gamepad dpup") && currentGear < 5) c.gear = std::max(currentGear, 0) + 1;
        if (in.getKeyDown("gamepad dpdown") && currentGear > 1) c.gear = currentGear - 1;
    }
    c.mouseXT = in.getAxis("Mouse X");
    c.mouseYT = in.getAxis("Mouse Y");
    float s = in.getAxis("Mouse ScrollWheel");

    if (in.getKeyDown("space")) windowsBrakeSwitch = true;
    if (in.getKeyUp("space")) windowsBrakeSwitch = false;
    if (in.gamepadCount() > 0) {
        if (in.getKeyDown("gamepad x")) windowsBrakeSwitch = true;
        if (in.getKeyUp("gamepad x")) windowsBrakeSwitch = false;
    }
    float ramp = FbrakeTime > 0 ? frameTime / FbrakeTime : 1.0f;  // our guard: a zero ramp time is a switch
    // At 0.02 s a frame and a ramp time of 0.2 s the level moves by 0.1, about ten frames from
    // released to full.
    windowsBrake = std::clamp(windowsBrake + (windowsBrakeSwitch ? ramp : -ramp), 0.0f, 1.0f);

    float clutch = in.getAxis("clutch") * 3;
    c.clutchT = clutch;
    c.brakeT = 1 - windowsBrake;
    c.throttleT = -s;
    c.throttle = -s;
    c.bbrake = windowsBrake;
    c.fbrake = windowsBrake;
    c.clutch = -clutch;
    return c;
}

DriveCommand DriveInput::touch(const TouchDrive& p) {
    DriveCommand c;
    // A drag of y = 100 gives clutchT -0.7, clutch 0.7 and, below, throttle 0.2.
    float clutch = p.clutchMove.y * -0.007f;
    float t = p.throttleMove.y * 0.002f;
    c.clutchT = clutch;
    c.brakeT = 1 - p.BbrakePower;
    c.throttleT = t;
    c.mouseXT = p.MoveLMove.x * 0.1f;
    c.mouseYT = p.MoveLMove.y * 0.1f;
    c.throttle = t;
    c.bbrake = p.BbrakePower;
    c.fbrake = p.FbrakePower;
    c.clutch = -clutch;
    c.gear = p.GGear;
    return c;
}

void DriveInput::drive(MotoControl& bike, const DriveCommand& c) {
    bike.ControlFunction(c.mouseXT, c.mouseYT, c.throttle, c.bbrake, c.fbrake, c.clutch, c.gear);
}
