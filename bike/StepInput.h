#pragma once
// What one physics step of the bike takes from its rider: the control state the step reads, the push of the
// rider's lean gathered over the frames since the last step, and where the rider's waist stands. A step is
// a function of the bike's own state and this record: a replay keeps one per step, and a bike fed the same
// records rides the same way, whatever the frames between the steps were.
//
// The push and the waist are whole numbers of fine units, so a record holds them exactly: the bike rounds
// them so before it uses them, ridden live or from a replay.
#include <cstdint>

struct StepInput {
    static constexpr float kPushUnit = 1.0f / 1024;   ///< N·s (and N·m·s) of one push unit
    static constexpr float kWaistUnit = 1.0f / 1024;  ///< m of one waist unit

    float throttle = 0;    ///< percent 0..100
    int gear = 1;          ///< 0 neutral, 1..5
    float clutch = 0;      ///< engagement 0..1
    float rearBrake = 0;   ///< 0..1
    float frontBrake = 0;  ///< 0..1
    int32_t pushX = 0;     ///< push units: the lean's impulse on the body, at its centre of mass, x
    int32_t pushY = 0;     ///< push units, y
    int32_t pushTurn = 0;  ///< push units: the lean's angular impulse on the body, counter-clockwise
    int32_t waistX = 0;    ///< waist units: the waist in the rider's frame, x
    int32_t waistY = 0;    ///< waist units, y

    bool pushes() const { return pushX != 0 || pushY != 0 || pushTurn != 0; }
    bool operator==(const StepInput&) const = default;
};
