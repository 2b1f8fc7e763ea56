#include "bike/DriveInput.h"

#include <algorithm>
#include <string>

#include "bike/MotoControl.h"
#include "engine/input/Input.h"

DriveInput::Mode DriveInput::modeFor(const eng::Platform& platform) {
    if (platform.isMobile()) return Mode::Touch;
    const std::string& name = platform.name();
    if (name.starts_with("Windows") || name.starts_with("Linux") || name.starts_with("OSX"))
        return Mode::Desktop;
    return Mode::None;
}

float DriveInput::ramp(float level, bool held, float time, float dt) {
    if (!(time > 0)) return held ? 1.0f : 0.0f;
    float sum = level + (held ? 1.0f : -1.0f) * dt / time;
    return sum < 0 ? 0 : std::min(sum, 1.0f);
}

DriveCommand DriveInput::desktop(const eng::Input& in, float frameTime, float rampTime, int currentGear,
                                 bool& brakeHeld, float& brakeLevel) {
    DriveCommand c;
    static constexpr const char* kDigits[] = {"1", "2", "3", "4", "5"};
    for (int digit = 1; digit <= 5; ++digit)
        if (in.getKeyDown(kDigits[digit - 1])) c.gear = digit;
    if (c.gear == -1 && in.gamepadCount() > 0) {
        if (in.getKeyDown("gamepad dpup") && currentGear < 5) c.gear = std::max(currentGear, 0) + 1;
        if (in.getKeyDown("gamepad dpdown") && currentGear > 1) c.gear = currentGear - 1;
    }
    c.leanX = in.getAxis("Mouse X");
    c.leanY = in.getAxis("Mouse Y");
    float s = in.getAxis("Mouse ScrollWheel");

    // Space (or a gamepad's x) held is the brake switch on. It reads the keys as they are now, not their
    // presses and releases of this frame: a press or a release
    // may have come while a result panel held the run (no desktop frame sees it then), and the revived bike
    // would ride on braked with the key up, or unbraked with it held.
    brakeHeld = in.getKey("space") || (in.gamepadCount() > 0 && in.getKey("gamepad x"));
    brakeLevel = ramp(brakeLevel, brakeHeld, rampTime, frameTime);

    float clutch = in.getAxis("clutch") * 3;
    c.hudClutch = clutch;
    c.hudBrake = 1 - brakeLevel;
    c.hudThrottle = -s;
    c.throttle = -s;
    c.rearBrake = brakeLevel;
    c.frontBrake = brakeLevel;
    c.clutch = -clutch;
    return c;
}

DriveCommand DriveInput::touch(const TouchDrive& p) {
    DriveCommand c;
    float clutch = p.clutchDrag.y * -0.007f;
    float t = p.throttleDrag.y * 0.002f;
    c.hudClutch = clutch;
    c.hudBrake = 1 - p.rearBrake;
    c.hudThrottle = t;
    c.leanX = p.leanDrag.x * 0.1f;
    c.leanY = p.leanDrag.y * 0.1f;
    c.throttle = t;
    c.rearBrake = p.rearBrake;
    c.frontBrake = p.frontBrake;
    c.clutch = -clutch;
    c.gear = p.gear;
    return c;
}

void DriveInput::drive(MotoControl& bike, const DriveCommand& c) {
    bike.ControlFunction(c.leanX, c.leanY, c.throttle, c.rearBrake, c.frontBrake, c.clutch, c.gear);
}
