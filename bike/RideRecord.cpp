/*
 * Turns each physics step of a bike into running ride figures, an optional CSV row and an updated
 * engine report. motoStepped drives it: step raises the maxima, air gathers airtime and flips,
 * writeRow appends to an open file, and report comes last so that it includes the current step.
 * The figures accumulate until reset, while the telemetry stream lives separately, between
 * openTelemetry and closeTelemetry.
 */
#include "bike/RideRecord.h"

#include <algorithm>
#include <cmath>

#include "bike/Driver.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

void RideRecord::reset() {
    bike.clear();
    started = false;
    spawnX = furthestX = topSpeedKmh = maxRpm = 0;
    crashes = 0;
    air.reset();
    // With no last bike, the next step calls air.newBike even if the same bike is still ridden.
    lastBike_ = nullptr;
}

void RideRecord::step(const std::string& bikeName, eng::Vec2 bodyPosition, float speedKmh, float rpm) {
    bike = bikeName;
    if (!started) {
        started = true;
        // Set once per ride, so a later bike keeps the first start point; furthestX begins equal
        // to spawnX, so riding only backwards gives a distance of 0.
        spawnX = furthestX = bodyPosition.x;
    }
    // An infinite reading would remain the maximum for the rest of the ride, so non-finite values
    // are skipped.
    if (std::isfinite(bodyPosition.x)) furthestX = std::max(furthestX, bodyPosition.x);
    if (std::isfinite(speedKmh)) topSpeedKmh = std::max(topSpeedKmh, speedKmh);
    if (std::isfinite(rpm)) maxRpm = std::max(maxRpm, rpm);
}

void RideRecord::report(eng::Engine& engine) const {
    if (!started) return;
    auto round2 = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    engine.report("bike", eng::Json(bike));
    engine.report("distance_m", eng::Json(round2(furthestX - spawnX)));
    engine.report("top_speed_kmh", eng::Json(round2(topSpeedKmh)));
    engine.report("crashes", eng::Json(static_cast<int64_t>(crashes)));
    engine.report("max_rpm", eng::Json(round2(maxRpm)));
    engine.report("airtime_s", eng::Json(std::round(air.airtime * 100) / 100));
    engine.report("flips", eng::Json(static_cast<int64_t>(air.flips)));
}

void RideRecord::motoStepped(const MotoControl& m, const MotoStep& s) {
    const std::string& name = m.node().name();
    // Cuts at the last "moto", so "J125moto" becomes "J125"; without a match rfind gives npos and
    // the whole name is kept.
    step(name.substr(0, name.rfind("moto")), s.position, s.speedKmh, m.rpmEngine);
    if (&m != lastBike_) air.newBike();
    lastBike_ = &m;
    air.step(s.bodyAngle, s.airborne, m.engine().time().fixedDeltaTime());
    if (telemetryOpen()) {
        TelemetryRow row;
        row.time = s.time;
        row.position = s.position;
        row.speedKmh = s.speedKmh;
        row.rpmEngine = m.rpmEngine;
        row.rpmWheel = s.rpmWheel;
        row.gear = m.Gear;
        row.throttle = m.Throttle;
        row.clutch = m.Clutch;
        row.rearBrake = m.BBrake;
        row.frontBrake = m.FBrake;
        row.torque = m.Torque;
        // Wraps the angle into -180..180: 350 becomes -10.
        if (eng::Node* body = m.carBody.get()) row.pitch = std::remainder(body->eulerAngles().z, 360.0f);
        if (Driver* d = m.driver.get(); d && d->waist) row.lean = d->waist->localPosition().xy() - d->center;
        row.leanInput = s.leanInput;
        writeRow(row);
    }
    report(m.engine());
}

bool RideRecord::openTelemetry(const std::string& file) {
    telemetry_ = std::make_unique<std::ofstream>(file, std::ios::trunc);
    if (!telemetry_->is_open()) {
        eng::log::error("Telemetry: cannot write \"" + file + "\"");
        telemetry_.reset();
        return false;
    }
    *telemetry_
        << "time,x,y,speed_kmh,rpm_engine,rpm_wheel,gear,throttle,clutch,rear_brake,front_brake,torque,"
           "pitch,lean_x,lean_y,lean_in_x,lean_in_y\n";
    return true;
}

void RideRecord::closeTelemetry() {
    if (telemetry_) telemetry_->flush();
    telemetry_.reset();
}

void RideRecord::writeRow(const TelemetryRow& r) {
    if (!telemetryOpen()) return;
    std::ofstream& o = *telemetry_;
    // The column order must match the header written by openTelemetry.
    o << r.time << ',' << r.position.x << ',' << r.position.y << ',' << r.speedKmh << ',' << r.rpmEngine
      << ',' << r.rpmWheel << ',' << r.gear << ',' << r.throttle << ',' << r.clutch << ',' << r.rearBrake
      << ',' << r.frontBrake << ',' << r.torque << ',' << r.pitch << ',' << r.lean.x << ',' << r.lean.y << ','
      << r.leanInput.x << ',' << r.leanInput.y << '\n';
}
