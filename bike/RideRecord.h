#pragma once
// What a ride has done so far, over every bike of it (revives included): the figures of the headless summary,
// and the telemetry file with one row per physics step for riders and tuners. It watches each bike of the
// ride (MotoControl::addObserver) and puts its figures into the engine's report after every step; a crash
// that ends a run is counted by whoever ends it (RunContext::ended). The run's context owns one, so a ride
// outlives the bikes that a revive destroys.
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "bike/AirFlips.h"
#include "bike/MotoObserver.h"
#include "engine/core/Math.h"

namespace eng {
class Engine;
}

/// One physics step of the bike, as the telemetry file writes it.
struct TelemetryRow {
    double time = 0;       ///< s of game time
    eng::Vec2 position;    ///< m, the bike body
    float speedKmh = 0;    ///< km/h
    float rpmEngine = 0;   ///< rpm
    float rpmWheel = 0;    ///< rpm, the rear wheel's measured speed this step
    int gear = 0;          ///< 0..5
    float throttle = 0;    ///< percent
    float clutch = 0;      ///< 0..1
    float rearBrake = 0;   ///< 0..1
    float frontBrake = 0;  ///< 0..1
    float torque = 0;      ///< N·m the rear motor may use
    float pitch = 0;       ///< deg, the body's tilt, nose up positive, -180..180
    eng::Vec2 lean;        ///< m, the waist's offset from its rest position
    eng::Vec2 leanInput;   ///< this frame's lean input
};

class RideRecord : public MotoObserver {
public:
    std::string bike;       ///< the bike ridden last
    bool started = false;   ///< a bike has made a step of a run
    float spawnX = 0;       ///< m, x of the first bike at its first step
    float furthestX = 0;    ///< m
    float topSpeedKmh = 0;  ///< km/h, from the body's velocity
    int crashes = 0;        ///< crash reports that ended a run
    float maxRpm = 0;       ///< rpm
    AirFlips air;           ///< airtime and flips

    /// Forgets the ride (a new one starts); the telemetry file stays open.
    void reset();
    /// One physics step of a bike in a run.
    void step(const std::string& bikeName, eng::Vec2 bodyPosition, float speedKmh, float rpm);
    /// m from the ride's first step to the furthest point it reached.
    float distance() const { return started ? furthestX - spawnX : 0; }
    /// Puts the figures into the engine's report (the headless summary); nothing before the first step.
    void report(eng::Engine& engine) const;

    /// Opens the telemetry file (and writes its header); false with an error line when it cannot.
    bool openTelemetry(const std::string& file);
    void closeTelemetry();
    bool telemetryOpen() const { return telemetry_ && telemetry_->is_open(); }
    void writeRow(const TelemetryRow& row);

    /// A step of a watched bike: the figures, the telemetry row, and the figures into its engine's report.
    void motoStepped(const MotoControl& bike, const MotoStep& step) override;

private:
    std::unique_ptr<std::ofstream> telemetry_;
    const MotoControl* lastBike_ = nullptr;  // the bike of the last step (a new one starts its own turning)
};
