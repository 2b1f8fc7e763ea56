/*
 * Advances an engine, clutch and rear wheel by one time step, using plain numbers. The step
 * derives a target speed from the throttle, compares the engine with the measured wheel, blends
 * them by clutch band, reads the torque and then subtracts the rear brake. rpmWheel is both input
 * and output, so the caller must put in a fresh measurement before each step. The gear helpers
 * index the ratio tables unchecked and rely on torqueAt to test the gear first.
 */
#include "bike/EngineModel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

float EngineModel::targetRpm(float throttle) const {
    // With maxRpm 7500, throttle 60 asks for 4500 rpm, and anything up to 10 asks for 750.
    return std::max(throttle, 10.0f) / 100 * static_cast<float>(maxRpm);
}

float EngineModel::gearPosition(int gear) const {
    const auto& G = ratios;
    return (G[static_cast<size_t>(gear - 1)] - G[0]) / (G[4] - G[0]);
}

float EngineModel::gearTorqueFactor(int gear) const {
    const auto& G = ratios;
    // The default ratios give h = 1 - (0.3 + 0.2) = 0.5, so fifth gear keeps 0.25 of the torque
    // and third gear, a third of the way along, keeps 0.75.
    float h = 1 - ((G[4] - G[0]) + (0.5f - (G[4] + G[0]) * 0.5f));
    return 1 + eng::clamp01(gearPosition(gear)) * (0.5f * eng::clamp01(h) - 1);
}

float EngineModel::torqueAt(float rpm, int gear) {
    if (torqueMax == 0) torqueMax = 100;
    if (gear < 1 || gear > 5 || ratios.size() < 5) return 0;
    float g = gearPosition(gear);
    // Higher gears start the curve later: in fifth at maxRpm 7500 the shift is 1500, so 4500 rpm
    // reads the curve at 3000 / 6000 = 0.5, while first gear reads it at 0.6.
    float shift = g * static_cast<float>(maxRpm) * 0.2f;
    float x = eng::clamp01((rpm - shift) / (static_cast<float>(maxRpm) - shift));
    float c = powerCurve.evaluate(x);
    return c * torqueMax * gearTorqueFactor(gear) * 0.9f;
}

void EngineModel::logStep(float wheel, float target, float load, float torqueNow) {
    // Made in place: it is logged at every physics step, and a string per number was a share of the frame.
    line_.assign("rmpEnTT:");
    eng::appendText(line_, wheel);
    line_.append(",Clutch:");
    eng::appendText(line_, clutch);
    line_.append(",target:");
    eng::appendText(line_, target);
    line_.append(", conduct: ");
    eng::appendText(line_, conductedRpm);
    line_.append(", load: ");
    eng::appendText(line_, load);
    line_.append(",torque:");
    eng::appendText(line_, torqueNow);
    eng::log::info(line_);
}

void EngineModel::step(float throttle, int gear, float dt) {
    maxRpm = std::max(maxRpm, kMinMaxRpm);
    float limit = static_cast<float>(maxRpm);
    float target = targetRpm(throttle);
    if (gear <= 0 || gear > 5 || effectiveRatios.size() < 5) {  // neutral
        rpmEngine = target;
        torque = 0;
        rpmWheel = 0;
        return;
    }
    float ratio = effectiveRatios[static_cast<size_t>(gear - 1)];
    float wheel = (rpmWheel + 0.001f) / ratio;  // the engine speed that matches the wheel
    if (wheel < 0) wheel = 0.01f;
    // Equal wheel and conducted speeds give 0.495; a wheel far slower than the conducted speed
    // gives -0.5. The first coupled step, with nothing conducted yet, runs without load.
    float load = conductedRpm == 0 ? 0 : std::clamp((wheel + 1) / (conductedRpm + 1) - 0.505f, -0.5f, 0.5f);
    if (clutch < 0.1f) {  // out: the engine runs toward its target on its own
        rpmEngine = rpmEngine + (target - rpmEngine) * eng::clamp01(5 * dt);
        conductedRpm = 0;
    } else {
        float coupled, rate;
        if (clutch < 1) {  // slipping
            // The divisor below cannot reach 0: the target is at least 750 rpm and the clutch at
            // least 0.1, so a is at least 75.
            float a = target * clutch;
            conductedRpm = a + (a - wheel) * load;
            coupled = target * (1 - clutch) + a * load;
            rate = 5 * dt * coupled / a;
        } else {  // in
            conductedRpm = target + (target - wheel) * load;
            coupled = wheel + (target - wheel) * load;
            rate = 5 * dt * coupled / target;
        }
        // Logged before the limit is applied, so the conducted speed in the line may lie outside
        // 1..maxRpm.
        logStep(wheel, target, load, torqueAt(conductedRpm, gear));
        conductedRpm = std::clamp(conductedRpm, 1.0f, limit);
        float lo = std::min(rpmEngine, coupled), hi = std::max(rpmEngine, coupled);
        // The blend starts from the lower of the two speeds: an engine below the coupled speed
        // climbs gradually, while one above it drops close to it within the step.
        rpmEngine = lo + (hi - lo) * eng::clamp01(rate);
    }
    rpmEngine = std::clamp(rpmEngine, 1.0f, limit);
    if (std::isnan(conductedRpm)) return;  // torque and the measured wheel speed stay as they are
    torque = torqueAt(conductedRpm, gear);
    rpmWheel = conductedRpm * ratio;
    if (rearBrake > 0) {
        // With 60 N·m and a 500 N·m brake, level 0.1 leaves 10 and scales both speeds by 1/6;
        // level 0.5 gives -190, so the motor holds the wheel at 0 with 190.
        float net = torque - rearBrake * brakeTorque;
        if (net < 0) {  // the brake wins: the motor holds the wheel with what is left of it
            rpmWheel = 0;
            torque = -net;
        } else {
            float f = torque > 0 ? net / torque : 0;
            rpmWheel *= f;
            rpmEngine *= f;
            torque = net;
        }
    }
    rpmWheel = std::max(rpmWheel, 0.0f);
    rpmEngine = std::max(rpmEngine, 0.0f);
}
