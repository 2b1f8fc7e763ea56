// The engine and drivetrain as numbers (no scene): the idle target, neutral, the clutch's three bands, the
// rear brake, the gears' torque curves and the guards, from the numbers of the bikes' tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "bike/EngineModel.h"
#include "engine/core/Log.h"

namespace {

constexpr float kStep = 0.02f;  // s, the fixed physics step

/// The constructor's tuning: raw ratios 0.15 .. 0.45, effective ratios × 0.2 × 0.5, a flat power curve.
EngineModel model() {
    EngineModel m;
    for (size_t i = 0; i < 5; ++i) m.effectiveRatios[i] = m.ratios[i] * 0.2f * 0.5f;
    m.powerCurve = eng::AnimationCurve::constant(1);
    return m;
}

}  // namespace

TEST(EngineModel, TheThrottleSetsTheTargetAboveIdleAndTheLimitIsRaisedToIts7500) {
    struct Row {
        int maxRpm;
        float throttle;
        int limitAfter;
        float target;
    } rows[] = {{0, 0, 7500, 750},      {0, 100, 7500, 7500},  {0, 5, 7500, 750},  // never below idle
                {8500, 50, 8500, 4250}, {9500, 10, 9500, 950}, {7000, 100, 7500, 7500}};
    for (const Row& r : rows) {
        EngineModel m = model();
        m.maxRpm = r.maxRpm;
        m.step(r.throttle, 0, kStep);  // neutral: the engine runs at its target
        EXPECT_EQ(m.maxRpm, r.limitAfter) << r.maxRpm;
        EXPECT_FLOAT_EQ(m.targetRpm(r.throttle), r.target) << r.maxRpm << " at " << r.throttle;
        EXPECT_FLOAT_EQ(m.rpmEngine, r.target) << r.maxRpm << " at " << r.throttle;
    }
}

TEST(EngineModel, NeutralOrAGearOutsideTheTablesLeavesTheWheelFree) {
    for (int gear : {0, -1, 6, 9}) {
        EngineModel m = model();
        m.clutch = 1;
        m.rpmWheel = 120;  // measured
        m.torque = 300;
        m.rpmEngine = 2000;
        eng::log::Capture log;
        m.step(100, gear, kStep);
        EXPECT_FLOAT_EQ(m.rpmEngine, 7500) << gear;
        EXPECT_FLOAT_EQ(m.torque, 0) << gear << ": the next motor gets speed 0 and no torque";
        EXPECT_FLOAT_EQ(m.rpmWheel, 0) << gear;
        EXPECT_EQ(log.texts().size(), 0u) << "no line in neutral";
    }
}

TEST(EngineModel, WithTheClutchOutTheEngineClosesATenthOfItsGapEachStep) {
    EngineModel m = model();
    m.maxRpm = 7500;
    m.rpmEngine = 1000;
    const float expected[] = {1650, 2235, 2761.5f, 3235.35f};  // 10 % of 6500, then of what is left
    for (float e : expected) {
        m.step(100, 1, kStep);
        EXPECT_NEAR(m.rpmEngine, e, 0.01f);
        EXPECT_FLOAT_EQ(m.conductedRpm, 0);
        EXPECT_FLOAT_EQ(m.rpmWheel, 0) << "the wheel is held at standstill";
        EXPECT_FLOAT_EQ(m.torque, 0.9f * 100) << "with the torque at the curve's start";
    }
}

TEST(EngineModel, TheClutchBandsCoupleTheEngineToTheWheel) {
    // Gear 1 (effective ratio 0.015), target 7500, wheel at standstill, nothing conducted before (load 0).
    struct Row {
        float clutch;
        float conducted;  // rpm the clutch passes on
        float wheel;      // the wheel's target, conducted × 0.015
        float engine;  // from 1000 rpm toward the coupled speed by 5 × 0.02 × coupled / (target × clutch)
    } rows[] = {
        {0.5f, 3750, 56.25f, 1000 + (3750 - 1000) * 0.1f},              // slipping: coupled 7500 × 0.5
        {0.8f, 6000, 90, 1000 + (1500 - 1000) * (0.1f * 1500 / 6000)},  // slipping: coupled 7500 × 0.2
        {1, 7500, 112.5f, 1},  // in: the engine pulled down to the wheel's 0.0667 rpm, kept at 1
    };
    for (const Row& r : rows) {
        EngineModel m = model();
        m.maxRpm = 7500;
        m.clutch = r.clutch;
        m.rpmEngine = 1000;
        eng::log::Capture log;
        m.step(100, 1, kStep);
        EXPECT_NEAR(m.conductedRpm, r.conducted, 0.01f) << r.clutch;
        EXPECT_NEAR(m.rpmWheel, r.wheel, 1e-3f) << r.clutch;
        EXPECT_NEAR(m.rpmEngine, r.engine, 0.05f) << r.clutch;
        EXPECT_NEAR(m.rpmWheel * 6, r.wheel * 6, 1e-3f) << "deg/s of the rear motor";
        ASSERT_EQ(log.texts().size(), 1u) << r.clutch;
        EXPECT_EQ(log.texts()[0].rfind("rmpEnTT:0.06666", 0), 0u) << log.texts()[0];
    }
}

TEST(EngineModel, TheLogLineBelongsToTheSlippingAndEngagedBandsOnly) {
    struct Case {
        float clutch;
        int gear;
        size_t lines;
    } cases[] = {{0, 1, 0}, {0.09f, 1, 0}, {0.1f, 1, 1}, {0.5f, 3, 1}, {0.99f, 4, 1}, {1, 5, 1}, {1, 0, 0}};
    for (const Case& c : cases) {
        EngineModel m = model();
        m.clutch = c.clutch;
        eng::log::Capture log;
        m.step(60, c.gear, kStep);
        EXPECT_EQ(log.texts().size(), c.lines) << "clutch " << c.clutch << " gear " << c.gear;
    }
    EngineModel m = model();
    m.maxRpm = 7500;
    m.clutch = 0.5f;
    eng::log::Capture log;
    m.step(100, 1, kStep);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find(",Clutch:0.5,target:7500, conduct: 3750, load: 0,torque:90"),
              std::string::npos)
        << log.texts()[0];
}

TEST(EngineModel, TheRearBrakeEatsTheTorqueOrHoldsTheWheel) {
    // Where the brake's 500 N·m × level is below the engine's torque, the wheel's and the engine's speed
    // are scaled by what is left of it; where it is above, the wheel is held with the surplus.
    struct Row {
        float engineTorque;  // N·m in first gear with a flat curve
        float brake;
        float torque;  // what the motor may use
    } rows[] = {
        {40, 1, 460},      // 40 - 500: the brake holds the wheel with 460
        {600, 0.5f, 350},  // 600 - 250: speeds × 350 / 600
        {600, 1, 100},     // 600 - 500: speeds × 100 / 600
        {400, 0.5f, 150},  // 400 - 250: speeds × 150 / 400
    };
    for (const Row& r : rows) {
        EngineModel braked = model(), free = model();
        for (EngineModel* m : {&braked, &free}) {
            m->torqueMax = r.engineTorque / 0.9f;
            m->clutch = 1;
        }
        braked.rearBrake = r.brake;
        braked.step(100, 1, kStep);
        free.step(100, 1, kStep);
        EXPECT_NEAR(braked.torque, r.torque, 1e-2f) << r.engineTorque << " braked " << r.brake;
        if (r.engineTorque - r.brake * 500 < 0) {
            EXPECT_FLOAT_EQ(braked.rpmWheel, 0) << r.engineTorque;
            EXPECT_FLOAT_EQ(braked.rpmEngine, free.rpmEngine) << "the engine speed is left alone";
        } else {
            float f = (r.engineTorque - r.brake * 500) / r.engineTorque;
            EXPECT_NEAR(braked.rpmWheel, free.rpmWheel * f, 1e-3f) << r.engineTorque;
            EXPECT_NEAR(braked.rpmEngine, free.rpmEngine * f, 1e-2f) << r.engineTorque;
        }
    }
}

TEST(EngineModel, AWheelTurningBackwardsCountsAsAlmostStopped) {
    EngineModel m = model();
    m.clutch = 1;
    m.conductedRpm = 1000;
    m.rpmWheel = -20;
    eng::log::Capture log;
    m.step(100, 1, kStep);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0].rfind("rmpEnTT:0.01,", 0), 0u) << log.texts()[0];
    EXPECT_GE(m.rpmWheel, 0);
    EXPECT_GE(m.rpmEngine, 0);
}

TEST(EngineModel, GearsShiftTheCurveUpAndScaleTheTorqueDown) {
    // With the raw ratios 0.15 .. 0.45: h = 0.5, and a linear curve makes the torque at rpm r equal
    // (r - shift) / (7500 - shift) × 100 × factor × 0.9.
    struct Row {
        int gear;
        float position, factor, shift;
    } rows[] = {{1, 0, 1, 0},
                {2, 1.0f / 6, 0.875f, 250},
                {3, 1.0f / 3, 0.75f, 500},
                {4, 2.0f / 3, 0.5f, 1000},
                {5, 1, 0.25f, 1500}};
    EngineModel m = model();
    m.powerCurve = eng::AnimationCurve::linear(0, 0, 1, 1);
    m.maxRpm = 7500;
    m.torqueMax = 100;
    for (const Row& r : rows) {
        EXPECT_NEAR(m.gearPosition(r.gear), r.position, 1e-6f) << r.gear;
        EXPECT_NEAR(m.gearTorqueFactor(r.gear), r.factor, 1e-6f) << r.gear;
        EXPECT_NEAR(m.torqueAt(7500, r.gear), 90 * r.factor, 1e-3f) << r.gear;
        EXPECT_NEAR(m.torqueAt(r.shift, r.gear), 0, 1e-3f) << r.gear;
        EXPECT_NEAR(m.torqueAt(r.shift - 300, r.gear), 0, 1e-3f) << "below the shift: the curve's start";
        EXPECT_NEAR(m.torqueAt((r.shift + 7500) / 2, r.gear), 45 * r.factor, 1e-3f) << r.gear;
        EXPECT_NEAR(m.torqueAt(9000, r.gear), 90 * r.factor, 1e-3f) << "above the limit: the curve's end";
    }
    EXPECT_EQ(m.torqueAt(7500, 0), 0);
    EXPECT_EQ(m.torqueAt(7500, 6), 0);
    EngineModel z = model();
    z.torqueMax = 0;
    z.torqueAt(100, 1);
    EXPECT_FLOAT_EQ(z.torqueMax, 100) << "0 becomes 100 at the first evaluation, and stays";
}

TEST(EngineModel, AConductedSpeedThatIsNoNumberKeepsTheLastTorqueAndTheMeasuredWheel) {
    EngineModel m = model();
    m.maxRpm = 7500;
    m.clutch = 1;
    m.conductedRpm = 1000;
    m.rpmWheel = std::numeric_limits<float>::quiet_NaN();  // a measurement gone wrong
    m.torque = 123;
    m.step(100, 1, kStep);
    EXPECT_TRUE(std::isnan(m.conductedRpm));
    EXPECT_FLOAT_EQ(m.torque, 123);
    EXPECT_TRUE(std::isnan(m.rpmWheel)) << "the measurement stays: the bike's step keeps NaN off the motor";
}
