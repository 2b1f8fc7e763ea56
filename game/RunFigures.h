#pragma once
// The figures of a run, as its result panels and the headless summary show them: the time ridden, the
// distance, the top speed, the airtime, the flips and the props picked up. The panels' lines are written
// here, one place for both panels.
#include <array>
#include <string>

struct RunFigures {
    double seconds = 0;     ///< s of run time (the countdown's time used)
    float distance = 0;     ///< m from the start to the furthest point reached
    float topSpeedKmh = 0;  ///< km/h
    double airtime = 0;     ///< s with both wheels off the ground
    int flips = 0;          ///< full turns of the bike, either way
    int props = 0;          ///< props picked up

    static constexpr const char* kDistance = "距离";
    static constexpr const char* kTopSpeed = "极速";
    static constexpr const char* kAirtime = "滞空";
    static constexpr const char* kFlips = "空翻";
    static constexpr const char* kProps = "道具";
    static constexpr const char* kMetres = "米";
    static constexpr const char* kSeconds = "秒";

    /// The panel's three lines: distance and top speed; airtime and flips; props.
    std::array<std::string, 3> lines() const;
};
