// Box2D's own timings read the engine's still clock (engine/physics/detail/Box2DClock.cpp), not the wall
// clock it would read around every time-of-impact query.
#include <box2d/b2_timer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Box2DClock, StandsStill) {
    b2Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
    timer.Reset();
    EXPECT_EQ(timer.GetMilliseconds(), 0.0f);
}

}  // namespace
