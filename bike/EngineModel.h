#pragma once
// The bike's engine and drivetrain as numbers, with no scene: the throttle sets a target engine speed, the
// clutch couples the engine to the rear wheel through the engaged gear in three bands (out below 0.1,
// slipping up to 1, in at 1), the power curve gives the torque, and the rear brake eats into it. One step
// turns the measured rear wheel speed into the wheel's target speed and the torque its motor may use.
//
// MotoControl keeps these numbers in its own fields (MaxRPM, rpmEngine, conductRpmEngine, rpmTire, Torque,
// ...) and runs one step of a model made from them each physics step (UpdateRPM, CalculateTorque).
//
// Units: engine and wheel speeds in rpm, torques in N·m, the clutch and the brake 0..1, the throttle 0..100,
// time in s.
#include <string>
#include <vector>

#include "engine/fx/AnimationCurve.h"

class EngineModel {
public:
    // --- tuning -------------------------------------------------------------------------------------
    int maxRpm = 0;           ///< rpm, engine speed limit; a step raises it to at least kMinMaxRpm
    float torqueMax = 0;      ///< N·m, peak torque; the first torque evaluation makes 0 into 100
    float brakeTorque = 500;  ///< N·m of the rear brake at a full level; > 0
    std::vector<float> ratios{0.15f, 0.2f, 0.25f, 0.35f,
                              0.45f};                   ///< raw ratios of gears 1..5: shape the torque
    std::vector<float> effectiveRatios{0, 0, 5, 0, 0};  ///< wheel rpm per engine rpm of gears 1..5
    eng::AnimationCurve powerCurve;  ///< torque fraction over the normalised engine speed 0..1
    // --- inputs of a step -----------------------------------------------------------------------------
    float clutch = 0;     ///< engagement 0 (out) .. 1 (fully in)
    float rearBrake = 0;  ///< rear brake level 0..1
    // --- state carried from step to step --------------------------------------------------------------
    float rpmEngine = 0;     ///< rpm the engine turns at
    float conductedRpm = 0;  ///< rpm the clutch passes to the drivetrain (0 with the clutch out)
    float rpmWheel = 0;      ///< rpm of the rear wheel: measured before a step, its target speed after it
    float torque = 0;        ///< N·m the rear motor may use toward rpmWheel

    static constexpr int kMinMaxRpm = 7500;  ///< rpm, the lowest engine speed limit

    /// One step of dt s with the throttle (0..100) in a gear (0 neutral, 1..5): rpmEngine, conductedRpm,
    /// rpmWheel and torque move on, and with the clutch in or slipping one information line is logged.
    /// A gear outside 1..5, or fewer than five ratios, runs as neutral.
    void step(float throttle, int gear, float dt);
    /// N·m the engine gives at an engine speed in a gear (0 outside gears 1..5).
    float torqueAt(float rpm, int gear);
    /// rpm the throttle asks for: never below a tenth of maxRpm (idle).
    float targetRpm(float throttle) const;
    /// Where a gear sits between the first (0) and the fifth (1), by its raw ratio.
    float gearPosition(int gear) const;
    /// The share of the torque a gear keeps: 1 in first, down to about a quarter in fifth.
    float gearTorqueFactor(int gear) const;

private:
    /// Logs a coupled step's line: "rmpEnTT:<wheel>,Clutch:<clutch>,target:<target>, conduct: ...".
    void logStep(float wheel, float target, float load, float torqueNow);

    std::string line_;  // the step's log line, kept from step to step to spare its allocation
};
