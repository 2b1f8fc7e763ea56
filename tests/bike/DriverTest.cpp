// The rider's lean region, lean forces, jolts and drift; the waist sensor's crash and prop reports.
#include "BikeFixture.h"

#include "bike/RiderPose.h"
#include "bike/WaistScript.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/RunContext.h"

using namespace bike_test;
using eng::Vec2;

namespace {

struct Rider : BikeTest {
    Rider() {
        engine().frame(0);  // a frame time for the jolts
        eng::Node* r = scene().createNode("rider");
        waist = scene().createNode("waist", r);
        driver = r->addComponent<Driver>();
        driver->control.reset(control_);
    }
    /// The unit region: x and y -1..1 around (0, 0).
    void unitRegion() { driver->SetAttribute(-1, 1, 1, -1, {0, 0}); }
    Vec2 at() const { return waist->localPosition().xy(); }
    void put(Vec2 p) { waist->setLocalPosition({p.x, p.y, 0}); }

    eng::Node* waist = nullptr;
    Driver* driver = nullptr;
};

}  // namespace

TEST_F(Rider, TheRegionIsTheRectangleCutByTheTwoCircles) {
    unitRegion();
    EXPECT_EQ(at(), Vec2(0, 0));
    EXPECT_EQ(driver->initialPosition, eng::Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(driver->moveL + driver->moveR + driver->moveT + driver->moveB, 4);
    put({1, 1});
    EXPECT_FALSE(driver->Inspect());
    EXPECT_NEAR(at().x, 0.7071f, 1e-4);
    EXPECT_NEAR(at().y, 0.7071f, 1e-4);
    put({0.2f, -0.3f});
    EXPECT_TRUE(driver->Inspect());
    EXPECT_EQ(at(), Vec2(0.2f, -0.3f));

    auto [c, r] = Driver::ComputeCircle({-1, 0}, {0, 1}, {1, 0});
    EXPECT_NEAR(c.x, 0, 1e-6);
    EXPECT_NEAR(c.y, 0, 1e-6);
    EXPECT_NEAR(r, 1, 1e-6);
    auto [c2, r2] = Driver::ComputeCircle({-1, 0}, {0, 0}, {1, 0});  // collinear
    EXPECT_EQ(c2, Vec2(-1, 0));
    EXPECT_EQ(r2, 0);
    bool out = false;
    EXPECT_EQ(Driver::ClampToCircle({0.5f, 0}, {0, 0}, 1, out), Vec2(0.5f, 0));
    EXPECT_FALSE(out);
    EXPECT_EQ(Driver::ClampToCircle({3, 4}, {0, 0}, 1, out), Vec2(0.6f, 0.8f));
    EXPECT_TRUE(out);
}

TEST_F(Rider, ControlMovesByTheReachAndReturnsTheLeanForce) {
    // Region 2 wide and 2 high with the rest position in the middle: reach 1 to each side.
    unitRegion();
    EXPECT_EQ(driver->Control(0, 0, true), Vec2(0, 0));
    EXPECT_EQ(at(), Vec2(0, 0));
    EXPECT_EQ(driver->initialPosition, eng::Vec3(0, 0, 0));

    struct Case {
        Vec2 input;
        Vec2 force;
    } cases[] = {{{0.2f, 0}, {24, 0}}, {{0, 0.2f}, {0, 9}}, {{0, -0.2f}, {0, -30}}};
    for (const Case& c : cases) {
        put({0, 0});
        Vec2 f = driver->Control(c.input.x, c.input.y, true);
        EXPECT_NEAR(f.x, c.force.x, 1e-3) << c.input.x << "," << c.input.y;
        EXPECT_NEAR(f.y, c.force.y, 1e-3) << c.input.x << "," << c.input.y;
        EXPECT_EQ(driver->initialPosition, waist->localPosition());  // the rider stays where leaned
    }
    // Past the edge: the waist stops on it and the force holds only the allowed part of the move.
    put({0.9f, 0});
    Vec2 f = driver->Control(0.5f, 0, true);
    EXPECT_NEAR(at().x, 1, 1e-5);
    EXPECT_NEAR(f.x, 200 * 0.1f / 2 * 1.2f, 1e-3);

    // moveR 0.5: a unit of input moves 1 / 0.5; without sw no force and no new recovery target.
    driver->SetAttribute(-1, 0.5f, 1, -1, {0, 0});
    eng::Vec3 target = driver->initialPosition;
    EXPECT_EQ(driver->Control(0.1f, 0, false), Vec2(0, 0));
    EXPECT_NEAR(at().x, 0.2f, 1e-6);
    EXPECT_EQ(driver->initialPosition, target);
}

TEST_F(Rider, InputIsTurnedIntoTheRidersFrame) {
    unitRegion();
    driver->node().setEulerAngles({0, 0, 90});  // the bike stands on its tail
    driver->Control(0, 0.2f, false);            // world up, turned by -90 deg: the rider's +x
    EXPECT_NEAR(at().x, 0.2f, 1e-5);
    EXPECT_NEAR(at().y, 0, 1e-5);
}

TEST_F(Rider, JoltsMoveTheWaistOnlyWhenTheMotionGrowsHardEnough) {
    unitRegion();
    float dt = engine().time().deltaTime();
    ASSERT_GT(dt, 0);
    // Not growing: jolt 0.001, nothing moves.
    driver->lastSpeed = 0.3f;
    driver->LegSuspension({0.2f, 0});
    EXPECT_EQ(at(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(driver->lastSpeed, 0.2f);
    // A jolt of 5 (k 0.5) along a diagonal: 0.354 each way, against x and along y.
    driver->lastSpeed = 0;
    float m = (5 - 0.001f) * dt;
    driver->LegSuspension(Vec2(1, 1).normalized() * m);
    EXPECT_NEAR(at().x, -0.3536f, 1e-3);
    EXPECT_NEAR(at().y, 0.3536f, 1e-3);
    EXPECT_EQ(driver->initialPosition, eng::Vec3(0, 0, 0));  // jolts keep the recovery target
    // k 0.15 along x: below 0.2, nothing moves.
    put({0, 0});
    driver->lastSpeed = 0;
    driver->LegSuspension({(1.5f - 0.001f) * dt, 0});
    EXPECT_EQ(at(), Vec2(0, 0));
}

TEST_F(Rider, TheWaistDriftsBackWithTheSquareOfItsDistance) {
    unitRegion();
    put({0.1f, 0});
    engine().frame(0);
    float dt = engine().time().deltaTime();
    EXPECT_NEAR(at().x, 0.1f - 0.1f * 0.1f / 1.5f * dt, 1e-6);
}

TEST_F(Rider, ACrashIsLoggedEveryTimeAndEndsTheRunOnce) {
    GameControl::State = GameState::IN_GAME;
    eng::log::Capture cap;
    driver->functionColliderEnter();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    GameControl::State = GameState::IN_GAME_EXIT;
    driver->functionColliderEnter();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_EXIT);
    std::vector<std::string> lines = cap.texts(eng::log::Level::Info);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "已经触碰--------------------"), 2);
    EXPECT_EQ(RunContext::of(engine()).ride.crashes, 1) << "the crash that ended the run counts, once";
}

TEST_F(Rider, PropsOnThePropLayerAreScoredByName) {
    eng::Node* s = scene().createNode("sensor");
    auto* w = s->addComponent<WaistScript>();
    w->Waist.reset(waist);
    w->driver.reset(driver);
    eng::Node* prop = scene().createNode("100");
    prop->setLayer(layer("Prop"));
    eng::Node* stone = scene().createNode("500");
    stone->setLayer(layer("场景物体"));
    w->LogicCollis(*stone);
    EXPECT_EQ(control_->scoreNumber, 0);
    w->LogicCollis(*prop);
    EXPECT_EQ(control_->scoreNumber, 100);
    // The sensor follows the waist's world position.
    waist->setLocalPosition({0.3f, 0.4f, 0});
    w->update();
    EXPECT_EQ(s->position(), waist->position());
}

TEST_F(BikeTest, TheBikeRootFollowsItsBodyAndTheLeanPushesTheBike) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    m->ControlFunction(0, 0, 1, 0, 0, 1, 1);
    for (int i = 0; i < 100; ++i) {
        m->ControlFunction(0, 0, 1, 0, 0, 0, -1);
        frames(1);
    }
    eng::Vec2 body = m->carBody->position().xy();
    EXPECT_GT(body.x, 1);
    EXPECT_NEAR(m->node().position().x, body.x, 1e-3);
    EXPECT_NEAR(m->node().position().y, body.y, 1e-3);
    // Leaning forward at rest pushes the body forward and noses it down.
    MotoControl* still = ready("J125", {30, 0});
    ASSERT_TRUE(still);
    frames(30);
    float vx = still->phy2D->velocity().x;
    float spin = still->phy2D->angularVelocity();
    still->ControlFunction(0.2f, 0, 0, 0, 0, 0, -1);
    still->update();
    frames(3);  // the push reaches the body at the next physics step (one every 2.4 frames)
    EXPECT_GT(still->phy2D->velocity().x, vx + 0.05f);
    EXPECT_LT(still->phy2D->angularVelocity(), spin - 1);
}

TEST(RiderPoseTest, TwoBoneChainsKeepTheirLengthsAndReachTheTarget) {
    struct Case {
        Vec2 root, target;
        float a, b, bend;
    } cases[] = {{{0, 0}, {0.4f, -0.2f}, 0.28f, 0.3f, -1},
                 {{0, 0}, {0, -0.7f}, 0.39f, 0.36f, 1},
                 {{1, 1}, {1.2f, 1.1f}, 0.3f, 0.3f, 1}};
    for (const Case& c : cases) {
        Vec2 mid = RiderPose::twoBone(c.root, c.target, c.a, c.b, c.bend);
        EXPECT_NEAR(eng::distance(c.root, mid), c.a, 1e-4);
        EXPECT_NEAR(eng::distance(mid, c.target), c.b, 1e-3);
        // bend picks the side of the line from root to target
        EXPECT_GT((c.target - c.root).cross(mid - c.root) * c.bend, 0);
    }
    Vec2 straight = RiderPose::twoBone({0, 0}, {5, 0}, 0.3f, 0.3f, 1);  // out of reach: the chain straightens
    EXPECT_NEAR(straight.x, 0.3f, 1e-3);
    EXPECT_NEAR(straight.y, 0, 1e-2);
}

TEST_F(BikeTest, TheRidersHandsStayOnTheGripsAsTheWaistMoves) {
    ground();
    MotoControl* m = ready();
    ASSERT_TRUE(m);
    auto* pose = m->node().getComponentInChildren<RiderPose>();
    ASSERT_TRUE(pose);
    m->driver->waist->setLocalPosition(m->driver->waist->localPosition() + eng::Vec3(-0.15f, -0.1f, 0));
    pose->beforeDraw();
    eng::Node* fore = pose->nearForeArm.get();
    // The forearm hangs down from the elbow: its grip end lies foreArm below the pivot, turned by its angle.
    eng::Vec3 elbow = fore->localPosition() + m->driver->waist->localPosition();
    Vec2 hand = elbow.xy() + Vec2(0, -pose->foreArm).rotated(fore->localEulerAngles().z);
    EXPECT_NEAR(hand.x, pose->grip.x, 1e-3);
    EXPECT_NEAR(hand.y, pose->grip.y, 1e-3);
}
