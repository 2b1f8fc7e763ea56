// The rider's weight in the air: each bike dropped from 40 m, one lean held from 0.3 s the way the arrow keys
// give it (the axis ramps at 3 per second), and the pitch rates it gives, nose-up and nose-down. A player
// must be able to level the bike for a landing both ways. Pumping is printed with them: the lean region's
// lower arc takes a forward lean down as well as forward, so its halves need not balance.
#include "BikeFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace bike_test;

namespace {

enum class Lean { Forward, Back, Pump };

const char* name(Lean l) {
    return l == Lean::Forward ? "lean forward" : l == Lean::Back ? "lean back" : "pumping";
}

struct AirRates {
    float noseUp = 0;    // deg/s, the fastest nose-up turn seen after the input began
    float noseDown = 0;  // deg/s, the fastest nose-down turn (as a positive figure)
    float meanRate = 0;  // deg/s over the first second of input, nose-up positive
};

/// The key axis as the arrows drive it: toward the held side at 3 per second, snapping through 0 when the
/// side changes.
float keyAxis(float value, int side, float dt) {
    if (side != 0 && value * side < 0) value = 0;
    float target = static_cast<float>(side);
    float step = 3 * dt;
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

AirRates drop(BikeTest& t, const std::string& bike, Lean lean) {
    MotoControl* m = t.ready(bike, {0, 40});
    AirRates r;
    if (!m) return r;
    const int fps = 120;  // the game's frame rate: two or three frames to a physics step
    const float dt = 1.0f / fps;
    t.engine().time().setTargetFrameRate(fps);
    float axis = 0, startAngle = 0, angleAfterOne = 0;
    for (int i = 0; i < fps * 5 / 2; ++i) {  // 2.5 s: the ground at 0 is reached at about 2.85 s
        float time = i * dt;
        int side = 0;
        if (time >= 0.3f) {
            if (lean == Lean::Forward) side = 1;
            if (lean == Lean::Back) side = -1;
            if (lean == Lean::Pump) side = static_cast<int>((time - 0.3f) / 0.25f) % 2 == 0 ? -1 : 1;
        }
        axis = keyAxis(axis, side, dt);
        m->ControlFunction(axis, 0, 0, 0, 0, 0, -1);
        t.engine().frame(0);
        float w = m->phy2D->angularVelocity();
        if (time >= 0.3f) {
            r.noseUp = std::max(r.noseUp, w);
            r.noseDown = std::max(r.noseDown, -w);
        }
        if (i == fps * 3 / 10) startAngle = m->carBody->eulerAngles().z;
        if (i == fps * 13 / 10) angleAfterOne = m->carBody->eulerAngles().z;
    }
    r.meanRate = std::remainder(angleAfterOne - startAngle, 360.0f);
    return r;
}

}  // namespace

TEST_F(BikeTest, EveryBikeTurnsBothWaysInTheAirByTheRidersLean) {
    std::printf("%-9s %-13s %9s %11s %13s\n", "bike", "input", "nose-up", "nose-down", "1 s mean");
    for (const char* bike : {"J125", "miniY110", "Y250"}) {
        for (Lean lean : {Lean::Forward, Lean::Back, Lean::Pump}) {
            AirRates r = drop(*this, bike, lean);
            std::printf("%-9s %-13s %7.1f/s %9.1f/s %11.1f/s\n", bike, name(lean), r.noseUp, r.noseDown,
                        r.meanRate);
            SCOPED_TRACE(std::string(bike) + " " + name(lean));
            if (lean == Lean::Forward) {
                EXPECT_GT(r.noseDown, 10);
                EXPECT_LT(r.meanRate, -5);
            }
            if (lean == Lean::Back) {
                EXPECT_GT(r.noseUp, 10);
                EXPECT_GT(r.meanRate, 5);
            }
            for (eng::Node* n : std::vector<eng::Node*>(scene().roots()))
                if (n != game_) scene().destroyImmediate(n);
            frames(1);
        }
    }
}
