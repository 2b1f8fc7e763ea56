// Counting a ride's airtime and flips from its steps: a flip is a full turn either way, in the air or on the
// ground, counted from the last flip, so rocking never adds up to one.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "bike/AirFlips.h"

namespace {

/// The body's angle (deg) at each step, from a list of turns: each (turn, steps) turns by `turn` deg over
/// `steps` steps.
std::vector<float> turning(std::initializer_list<std::pair<float, int>> parts, float start = 0) {
    std::vector<float> out{start};
    for (auto [turn, steps] : parts)
        for (int i = 1; i <= steps; ++i) out.push_back(out.back() + turn / static_cast<float>(steps));
    return out;
}

}  // namespace

TEST(AirFlips, FlipsAreFullTurnsEitherWayCountedFromTheLastOne) {
    struct Case {
        const char* what;
        std::vector<float> angles;
        int flips;
    } cases[] = {
        {"level", turning({{0, 50}}), 0},
        {"a back flip", turning({{360, 40}}), 1},
        {"not quite a turn", turning({{359, 40}}), 0},
        {"a front flip", turning({{-360, 40}}), 1},
        {"a double back flip", turning({{720, 60}}), 2},
        {"a back flip then a front flip", turning({{360, 30}, {-360, 30}}), 2},
        {"rocking back and forth", turning({{200, 20}, {-300, 20}, {250, 20}, {-200, 20}}), 0},
        {"three quarters, back a half, on a turn", turning({{270, 20}, {-180, 20}, {270, 20}}), 1},
        {"from an angle of many turns", turning({{360, 40}}, 7200), 1},
        {"a turn and a half back", turning({{-540, 40}}), 1},
    };
    for (const Case& c : cases) {
        AirFlips a;
        for (float angle : c.angles) a.step(angle, false, 0.02f);
        EXPECT_EQ(a.flips, c.flips) << c.what;
    }
}

TEST(AirFlipsRide, AirtimeCountsFlightsAfterTheFirstTouchAndANewBikeStartsItsOwnTurn) {
    struct Case {
        const char* what;
        std::vector<int> air;  // 1: the step is off the ground
        double airtime;
    };
    auto steps = [](std::initializer_list<std::pair<int, int>> parts) {
        std::vector<int> out;
        for (auto [off, n] : parts) out.insert(out.end(), static_cast<size_t>(n), off);
        return out;
    };
    Case cases[] = {
        {"on the ground", steps({{0, 50}}), 0},
        {"a flight of 25 steps", steps({{0, 10}, {1, 25}, {0, 15}}), 0.5},
        {"the spawn's drop is none", steps({{1, 40}, {0, 10}}), 0},
        {"skips of 4 steps are none", steps({{0, 5}, {1, 4}, {0, 2}, {1, 4}, {0, 5}}), 0},
        {"5 steps are a flight", steps({{0, 5}, {1, 5}, {0, 5}}), 0.1},
        {"two flights", steps({{0, 1}, {1, 10}, {0, 3}, {1, 20}}), 0.6},
    };
    for (const Case& c : cases) {
        AirFlips a;
        for (int off : c.air) a.step(0, off != 0, 0.02f);
        EXPECT_NEAR(a.airtime, c.airtime, 1e-6) << c.what;
    }

    AirFlips a;
    a.step(0, false, 0.02f);
    a.step(300, true, 0.02f);
    a.newBike();  // a revive's bike, level: the crashed one's 300 deg do not count toward its flip
    for (float angle : turning({{300, 20}})) a.step(angle, false, 0.02f);
    EXPECT_EQ(a.flips, 0);
    a.step(NAN, false, 0.02f);  // a broken step adds no angle
    EXPECT_EQ(a.flips, 0);
    a.reset();
    EXPECT_EQ(a.airtime, 0);
    EXPECT_EQ(a.flips, 0);
}
