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
    static constexpr const char* kGears[] = {"gear 1", "gear 2", "gear 3", "gear 4", "gear 5"};
    for (int gear = 1; gear <= 5; ++gear)
        if (in.getButtonDown(kGears[gear - 1])) c.gear = gear;
    if (c.gear == -1) {
        if (in.getButtonDown("gear up") && currentGear < 5) c.gear = std::max(currentGear, 0) + 1;
        if (in.getButtonDown("gear down") && currentGear > 1) c.gear = currentGear - 1;
    }
    c.leanX = in.getAxis("Mouse X");
    c.leanY = in.getAxis("Mouse Y");
    float s = in.getAxis("Mouse ScrollWheel");

    // The brake switch is the brake key (Space or the key the player bound; a gamepad's x) as held now, not
    // its presses and releases of this frame: a press or a release may have come while a result panel held
    // the run (no desktop frame sees it then), and the revived bike would ride on braked with the key up, or
    // unbraked with it held.
    brakeHeld = in.getButton("brake");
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
