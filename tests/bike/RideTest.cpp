// Whole bikes on a flat course: pulling away in first gear, wheelies, an upside-down drop that crashes; and
// the ride record's figures.
#include "BikeFixture.h"

#include <cmath>
#include <cstdio>

#include "bike/RideRecord.h"

using namespace bike_test;

TEST_F(BikeTest, LettingTheClutchOutInFirstGearDrivesForward) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    m->ControlFunction(0, 0, 0, 0, 0, 0, 1);
    frames(25);  // the bike settles on its springs
    float x0 = m->carBody->position().x;
    EXPECT_NEAR(m->phy2D->velocity().x, 0, 0.05);
    for (int i = 0; i < 100; ++i) {
        m->ControlFunction(0, 0, 1, 0, 0, 0.02f, -1);  // open the throttle, let the clutch out over a second
        frames(1);
    }
    EXPECT_EQ(m->Gear, 1);
    EXPECT_FLOAT_EQ(m->Clutch, 1);
    EXPECT_GT(m->carBody->position().x - x0, 2);
    EXPECT_GT(m->getInformation().speedP, 5);
    EXPECT_GT(m->rpmEngine, 1000);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);  // upright, no crash
    // The clutch pulled in again: the wheel is no longer driven, the bike rolls on and the engine revs free.
    for (int i = 0; i < 10; ++i) {
        m->ControlFunction(0, 0, 1, 0, 0, -0.2f, -1);
        frames(1);
    }
    EXPECT_FLOAT_EQ(m->conductRpmEngine, 0);
    EXPECT_GT(m->phy2D->velocity().x, 1);
}

TEST_F(BikeTest, ABikeDroppedUpsideDownCrashes) {
    ground();
    MotoControl* m = spawn("J125", {0, 2.5f});
    ASSERT_TRUE(m);
    m->node().setEulerAngles({0, 0, 180});
    ASSERT_TRUE(m->InitFunction(*game_));
    GameControl::State = GameState::IN_GAME;
    eng::log::Capture cap;
    frames(100);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    EXPECT_TRUE(cap.contains("已经触碰--------------------"));
}

namespace {

/// The lowest world height of the rider's head and torso: the helmet's top (0.33 m beyond the neck) and
/// the torso's hip and neck ends.
float lowestRiderPoint(MotoControl& m) {
    float low = 1e9f;
    eng::Node* waist = m.driver ? m.driver->waist.get() : nullptr;
    if (!waist) return low;
    struct Point {
        const char* part;
        eng::Vec3 at;  // m, in the part's frame
    };
    for (Point p : {Point{"head", {0, 0, 0}}, Point{"head", {0.01f, 0.33f, 0}}, Point{"torso", {0, 0, 0}},
                    Point{"torso", {0.035f, 0.5f, 0}}}) {
        if (eng::Node* n = waist->find(p.part)) low = std::min(low, n->transformPoint(p.at).y);
    }
    return low;
}

}  // namespace

struct UpsideDownDrop {
    const char* bike;
    float height;  // m above the ground of the bike's root
};

class UpsideDown : public BikeTest, public ::testing::WithParamInterface<UpsideDownDrop> {};

TEST_P(UpsideDown, TheRiderMeetsTheGroundAndStaysAboveIt) {
    // Dropped on its back: the rider's head and torso meet the grass, end the run and hold the bike up; they
    // never sink into the ground, however hard it lands.
    const UpsideDownDrop d = GetParam();
    ground();
    MotoControl* m = spawn(d.bike, {0, d.height});
    ASSERT_TRUE(m);
    m->node().setEulerAngles({0, 0, 180});
    ASSERT_TRUE(m->InitFunction(*game_));
    GameControl::State = GameState::IN_GAME;
    float lowest = 1e9f, atCrash = 1e9f;
    for (int i = 0; i < 150; ++i) {  // 3 s
        frames(1);
        lowest = std::min(lowest, lowestRiderPoint(*m));
        if (GameControl::State == GameState::IN_GAME_DIE && atCrash > 1e8f) atCrash = lowestRiderPoint(*m);
    }
    std::printf(
        "%-9s from %4.1f m: lowest rider point %.3f m at the crash, %.3f m at worst, %.3f m at rest\n",
        d.bike, d.height, atCrash, lowest, lowestRiderPoint(*m));
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    EXPECT_GT(atCrash, -0.1f) << "the crash is sensed as the rider meets the ground";
    EXPECT_GT(lowest, -0.15f) << "at the hardest moment of the landing";
    EXPECT_GT(lowestRiderPoint(*m), -0.05f) << "at rest on its back";
}

INSTANTIATE_TEST_SUITE_P(EveryBike, UpsideDown,
                         ::testing::Values(UpsideDownDrop{"J125", 2.5f}, UpsideDownDrop{"miniY110", 2.5f},
                                           UpsideDownDrop{"Y250", 2.5f}, UpsideDownDrop{"J125", 8},
                                           UpsideDownDrop{"Y250", 8}));

TEST_F(BikeTest, ABikeStandingOnItsWheelsDoesNotCrash) {
    ground();
    MotoControl* m = ready("Y250", {0, 0.3f});
    ASSERT_TRUE(m);
    frames(150);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
}

namespace {

/// Pulls away in first with the clutch let out at once and full throttle, leaning back (waist to the rear
/// edge) for `leanFrames`; returns the highest nose-up pitch seen over `frames` frames.
float wheelie(BikeTest& t, MotoControl& m, int frames, int leanFrames) {
    float top = -180;
    m.ControlFunction(0, 0, 1, 0, 0, 1, 1);
    for (int i = 0; i < frames; ++i) {
        float lean = i < leanFrames ? -0.5f : 0;
        m.ControlFunction(lean, 0, 1, 0, 0, 0, -1);
        t.engine().frame(0);
        top = std::max(top, std::remainder(m.carBody->eulerAngles().z, 360.0f));
        if (GameControl::State != GameState::IN_GAME) break;
    }
    return top;
}

}  // namespace

TEST_F(BikeTest, LeaningBackAtFullThrottleLiftsAWheelieThatFlipsIfHeld) {
    ground();
    MotoControl* m = ready("Y250");
    ASSERT_TRUE(m);
    frames(25);
    float top = wheelie(*this, *m, 400, 400);  // 8 s of full throttle, never leaning forward
    EXPECT_GT(top, 60);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);  // over backwards onto the rider
}

TEST_F(BikeTest, ABikeMovedAfterAssemblyTakesTheLeanPushWhereItNowStands) {
    // The game controller places the bike after assembling it; the rider may push it before the next step.
    ground();
    ground(8, 90, 110);
    MotoControl* m = ready("Y250");
    ASSERT_TRUE(m);
    m->node().setPosition({96, 8.02f, 0});
    m->ControlFunction(0, -0.95f, 0, 0, 0, 0, -1);
    m->update();
    frames(1);
    EXPECT_LT(std::abs(m->phy2D->angularVelocity()), 200);  // a push at the waist, not 96 m away
    frames(100);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
}

TEST(RideRecordTest, DistanceIsTheFurthestXBeyondTheFirstSpawnOverEveryBike) {
    RideRecord r;
    r.step("J125", {10, 0}, 5, 1000);
    r.step("J125", {40, 0}, 60, 8000);
    r.step("J125", {38, 2}, 20, 3000);  // a revive behind the crash
    r.step("J125", {39, 0}, std::nanf(""), 500);
    EXPECT_FLOAT_EQ(r.furthestX - r.spawnX, 30);
    EXPECT_FLOAT_EQ(r.topSpeedKmh, 60);
    EXPECT_FLOAT_EQ(r.maxRpm, 8000);
    r.reset();
    EXPECT_FALSE(r.started);
}
