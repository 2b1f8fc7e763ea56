#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

using eng::Vec2;

TEST_F(PhysicsTest, BodyRotationAccumulatesOverWholeTurns) {
    auto* rb = ball("spinner", {0, 0}, 0.5f);
    rb->gravityScale = 0;
    rb->angularDamping = 0;
    rb->setAngularVelocity(-573);  // about -10 rad/s, clockwise
    run(2);
    EXPECT_NEAR(rb->rotation(), -1146, 15);  // more than three turns, not wrapped to 0..360
    EXPECT_NEAR(rb->angularVelocity(), -573, 1);
    // The object shows the same pose, wrapped.
    float shown = rb->node().eulerAngles().z;
    EXPECT_NEAR(std::remainder(shown - rb->rotation(), 360.0f), 0, 0.5f);
}

/// A body with two wheels on hinges standing on flat ground.
struct Rig {
    eng::RigidBody2D* body;
    eng::HingeJoint2D* rear;
    eng::HingeJoint2D* front;
};

TEST_F(PhysicsTest, PositiveHingeMotorSpeedDrivesTheRigTowardPlusX) {
    ground("ground", {{-50, 0}, {50, 0}});
    struct Case {
        float motorSpeed;  // deg/s on both wheels
        int direction;     // expected sign of the body's travel
    } cases[] = {{720, +1}, {-720, -1}};
    float x = -20;
    for (const Case& c : cases) {
        auto* body = box("body", {x, 0.8f}, {1.6f, 0.3f}, "Bike");
        body->mass = 20;
        Rig rig{body, nullptr, nullptr};
        for (float dx : {-0.7f, 0.7f}) {
            auto* w = ball("wheel", {x + dx, 0.3f}, 0.3f, dx < 0 ? "后车轮" : "前车轮");
            auto* h = w->node().addComponent<eng::HingeJoint2D>();
            h->connectedBody = body;
            h->useMotor = true;
            h->motor = {c.motorSpeed, 200};
            (dx < 0 ? rig.rear : rig.front) = h;
        }
        run(2);
        EXPECT_GT(rig.body->position().x * c.direction, x * c.direction + 2) << "motor " << c.motorSpeed;
        EXPECT_GT(rig.rear->jointSpeed() * c.direction, 0);  // the joint turns the way the motor drives it
        // The rear wheel's own rotation decreases while it rolls toward +x.
        EXPECT_LT(rig.rear->node().getComponent<eng::RigidBody2D>()->rotation() * c.direction, -360);
        x = 20;
    }
}

TEST_F(PhysicsTest, RaycastFindsTheFirstColliderOfTheMaskAndSkipsTriggers) {
    auto* g = ground("ground", {{-5, 0}, {5, 0}});
    g->setMaterial(engine_.assets().load<eng::PhysicsMaterial2D>("Physics/泥地"));
    node("crate", {0, 1}, "场景物体")->addComponent<eng::BoxCollider2D>()->size = {1, 1};  // top at y 1.5
    auto* t = node("coin", {0, 3}, "Default")->addComponent<eng::BoxCollider2D>();
    t->isTrigger = true;
    uint32_t all = ~0u, terrain = engine_.layers().mask({"地形"}),
             props = engine_.layers().mask({"Prop", "water"});
    struct Case {
        uint32_t mask;
        float length;
        const char* hit;  // nullptr: nothing
        float y;
    } cases[] = {
        {all, 10, "crate", 1.5f}, {terrain, 10, "ground", 0}, {props, 10, nullptr, 0}, {all, 2, nullptr, 0}};
    for (const Case& c : cases) {
        auto hit = world().raycast({0, 4}, {0, -3}, c.length, c.mask);
        if (!c.hit) {
            EXPECT_FALSE(hit) << "mask " << c.mask << " length " << c.length;
            continue;
        }
        ASSERT_TRUE(hit) << c.hit;
        EXPECT_EQ(hit->node->name(), c.hit);
        EXPECT_NEAR(hit->point.y, c.y, 1e-3f);
        EXPECT_NEAR(hit->distance, 4 - c.y, 1e-3f);
        EXPECT_NEAR(hit->fraction, (4 - c.y) / c.length, 1e-4f);
        EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
    }
    auto hit = world().raycast({0, 4}, {0, -1}, 10, terrain);
    ASSERT_TRUE(hit && hit->collider->material());
    EXPECT_EQ(hit->collider->material()->name(), "泥地");
    EXPECT_EQ(world().overlapPoint({0.2f, 1.2f}), world().raycast({0, 4}, {0, -1}, 10)->collider);
}

TEST_F(PhysicsTest, ARayAskedAgainSeesEveryChangeInBetween) {
    // The same ray is asked before and after each change: each answer must be the world's as it is then,
    // however many times the ray was asked before it.
    ground("ground", {{-5, 0}, {5, 0}});
    auto* falling = ball("ball", {0, 3}, 0.5f);
    auto ask = [&] {
        world().raycast({0, 6}, {0, -1}, 10);  // asked twice: the second may be the kept answer
        return world().raycast({0, 6}, {0, -1}, 10);
    };
    auto hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "ball");
    EXPECT_NEAR(hit->point.y, 3.5f, 1e-3f);

    run(0.2f);  // the ball falls: steps moved it
    hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_LT(hit->point.y, 3.4f) << "the answer from before the steps";

    const uint32_t mask = engine_.layers().mask({"Default", "地形"});
    auto masked = [&] {
        world().raycast({0, 6}, {0, -1}, 10, mask);
        return world().raycast({0, 6}, {0, -1}, 10, mask);
    };
    ASSERT_TRUE(masked());
    falling->node().setLayer(layer("场景物体"));  // no step: only the layer differs
    hit = masked();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "ground") << "the answer from before the layer changed";
    falling->node().setLayer(layer("Default"));
    hit = masked();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "ball");

    scene().destroyImmediate(&falling->node());  // gone before any step
    hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "ground");

    auto* crate = node("crate", {0, 2}, "Default")->addComponent<eng::BoxCollider2D>();  // new, no step
    crate->size = {1, 1};
    hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node->name(), "crate");
    EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f);

    crate->node().setPosition({0, 1, 0});  // moved by code: the move reaches the world at the next step
    run(0.05f);
    hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);

    for (int i = 0; i < 20; ++i)  // more rays than are kept, then the first again
        world().raycast({static_cast<float>(i) * 0.1f - 1, 6}, {0, -1}, 10);
    hit = ask();
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, CollisionsAndTriggersReachBothSidesOnce) {
    ground("ground", {{-5, 0}, {5, 0}});
    auto* falling = ball("ball", {0, 4}, 0.25f);
    auto* ballProbe = falling->node().addComponent<Probe>();
    auto* groundProbe = scene().find("ground")->addComponent<Probe>();
    auto* coin = node("coin", {0, 2}, "Default");
    coin->addComponent<eng::CircleCollider2D>()->isTrigger = true;
    auto* coinProbe = coin->addComponent<Probe>();
    run(2);  // falls through the coin, lands, rolls a little
    ASSERT_EQ(ballProbe->collisions.size(), 1u);
    ASSERT_EQ(groundProbe->collisions.size(), 1u);
    EXPECT_EQ(ballProbe->collisions[0].other, "ground");
    EXPECT_EQ(groundProbe->collisions[0].other, "ball");
    EXPECT_GE(ballProbe->collisions[0].points, 1u);
    EXPECT_NEAR(ballProbe->collisions[0].normal.y, 1, 1e-3f);     // from the ground toward the ball
    EXPECT_NEAR(groundProbe->collisions[0].normal.y, -1, 1e-3f);  // from the ball toward the ground
    EXPECT_GT(ballProbe->collisions[0].relativeVelocity.y, 5);    // the ground comes up at the ball
    EXPECT_LT(groundProbe->collisions[0].relativeVelocity.y, -5);
    EXPECT_EQ(ballProbe->triggers, std::vector<std::string>{"coin"});
    EXPECT_EQ(coinProbe->triggers, std::vector<std::string>{"ball"});
    EXPECT_TRUE(coinProbe->collisions.empty());
}

TEST_F(PhysicsTest, EventsSkipObjectsDestroyedByTheFirstSide) {
    // Each side destroys the other when it hears the collision: whichever hears first, the other is skipped.
    struct Killer : eng::Component {
        int* heard = nullptr;
        void onCollisionEnter(const eng::Collision2D& c) override {
            ++*heard;
            scene().destroy(c.other);
        }
    };
    int heard = 0;
    eng::Ref<eng::Node> g(&ground("ground", {{-5, 0}, {5, 0}})->node());
    eng::Ref<eng::Node> b(&ball("ball", {0, 1}, 0.25f)->node());
    g->addComponent<Killer>()->heard = &heard;
    b->addComponent<Killer>()->heard = &heard;
    run(1);
    EXPECT_EQ(heard, 1);
    EXPECT_NE(static_cast<bool>(g), static_cast<bool>(b));  // only the side that heard survives
}

TEST_F(PhysicsTest, MovedKinematicSensorReportsTouchingStaticGround) {
    ground("ground", {{-5, 0}, {5, 0}});
    auto* groundProbe = scene().find("ground")->addComponent<Probe>();
    auto* waist = box("waist", {0, 1}, {0.3f, 0.3f}, "Rider");
    waist->bodyType = eng::BodyType2D::Kinematic;
    auto* probe = waist->node().addComponent<Probe>();
    for (int i = 0; i < 60; ++i) {  // code moves it down by 2 cm a frame, through the ground
        waist->node().setPosition({0, 1 - 0.02f * static_cast<float>(i), 0});
        engine_.frame(0);
    }
    ASSERT_EQ(probe->collisions.size(), 1u);  // a collision, not a trigger: neither collider is a trigger
    EXPECT_EQ(probe->collisions[0].other, "ground");
    EXPECT_TRUE(probe->triggers.empty());
    ASSERT_EQ(groundProbe->collisions.size(), 1u);
    EXPECT_EQ(groundProbe->collisions[0].other, "waist");
    EXPECT_NEAR(waist->position().y, 1 - 0.02f * 59, 1e-4f);  // it went where code put it, unpushed
}

TEST_F(PhysicsTest, BallRollsAcrossTheJointOfTwoChainsLikeAcrossOneChain) {
    // The same crest twice: once as one chain, once as two terrain pieces that meet at its top.
    std::vector<Vec2> left = {{-6, -1.2f}, {-4, -0.8f}, {-2, -0.4f}, {0, 0}};
    std::vector<Vec2> right = {{0, 0}, {2, -0.4f}, {4, -0.8f}, {6, -1.2f}};
    std::vector<Vec2> whole = left;
    whole.insert(whole.end(), right.begin() + 1, right.end());
    for (auto& p : whole) p.y -= 10;
    ground("whole", whole);
    ground("left", left);
    ground("right", right);
    eng::RigidBody2D* balls[2] = {ball("reference", {-1.5f, -10.3f + 0.26f}, 0.25f),
                                  ball("ball", {-1.5f, -0.3f + 0.26f}, 0.25f)};
    for (auto* b : balls) {
        b->setVelocity({4, 0.8f});
        b->setAngularVelocity(-4 / 0.25f * eng::kRad2Deg);
    }
    float worst = 0, maxUp = -1;
    for (int i = 0; i < 45; ++i) {
        engine_.frame(0);
        if (std::abs(balls[1]->position().x) < 0.5f) maxUp = std::max(maxUp, balls[1]->velocity().y);
        worst = std::max(worst, std::abs(balls[1]->velocity().y - balls[0]->velocity().y));
    }
    EXPECT_GT(balls[1]->position().x, 0.8f);
    EXPECT_LT(worst, 0.01f);  // m/s: the joint is felt no more than the inside of one chain
    EXPECT_LT(maxUp, 0.75f);  // m/s: no upward kick at the joint beyond the climb it came with
}

TEST_F(PhysicsTest, NeighbouringChainsTakeEachOthersPointsAsGhostVertices) {
    auto* left = ground("left", {{-4, 1}, {-2, 0.5f}, {0, 0}});
    auto* right = ground("right", {{0, 0}, {2, 1}, {4, 1.5f}});
    auto* alone = ground("alone", {{10, 0}, {12, 0}});
    engine_.frame(0);
    auto g1 = world().ghostFor(*left, {0, 0}, false);
    auto g2 = world().ghostFor(*right, {0, 0}, true);
    ASSERT_TRUE(g1 && g2);
    EXPECT_FLOAT_EQ(g1->x, 2);  // beyond the left piece's end: the right piece's second point
    EXPECT_FLOAT_EQ(g1->y, 1);
    EXPECT_FLOAT_EQ(g2->x, -2);  // and the other way round
    EXPECT_FLOAT_EQ(g2->y, 0.5f);
    EXPECT_FALSE(world().ghostFor(*alone, {12, 0}, false)) << "a chain with no neighbour extrapolates";
    EXPECT_FALSE(world().ghostFor(*left, {-4, 1}, true));
}

TEST_F(PhysicsTest, BoxComesToRestOnGround) {
    ground("ground", {{-5, 0}, {0, 0}, {5, 0}});
    auto* b = box("box", {0.3f, 2}, {1, 0.5f});
    run(4);
    EXPECT_NEAR(b->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(b->position().x, 0.3f, 0.01f);
    EXPECT_NEAR(b->rotation(), 0, 0.5f);
    EXPECT_LT(b->velocity().length(), 0.01f);
    EXPECT_FALSE(b->isAwake());
}

TEST_F(PhysicsTest, GroundRebuiltUnderASleepingBodyWakesItAndOnlyWhatItsSegmentsTouch) {
    // An L of ground: a floor and a wall. A crate sleeps on the floor; another sleeps on a shelf of its own
    // inside the L's bounds but clear of both segments.
    auto* l = ground("L", {{-6, 0}, {0, 0}, {0, 6}});
    ground("shelf", {{-4, 3}, {-2, 3}});
    auto* onFloor = box("onFloor", {-3, 0.3f}, {0.5f, 0.5f});
    auto* onShelf = box("onShelf", {-3, 3.3f}, {0.5f, 0.5f});
    run(4);
    ASSERT_FALSE(onFloor->isAwake());
    ASSERT_FALSE(onShelf->isAwake());
    l->setPoints({{-6, -0.001f}, {0, -0.001f}, {0, 6}});  // the floor sinks by 1 mm: it is rebuilt
    run(0.05f);                                           // the next physics step rebuilds it
    EXPECT_TRUE(onFloor->isAwake()) << "ground rebuilt under it";
    EXPECT_FALSE(onShelf->isAwake()) << "inside the L's bounds but touching neither segment";
}

TEST_F(PhysicsTest, LayerMatrixDecidesWhatCollides) {
    ground("ground", {{-5, 0}, {5, 0}});
    // The bike's wheel and its body ignore each other; terrain holds both.
    auto* wheel = ball("wheel", {0, 1}, 0.3f, "后车轮");
    auto* chassis = box("chassis", {0, 2}, {1, 0.2f}, "Bike");
    auto* ui = box("ui", {2, 1}, {0.5f, 0.5f}, "UI");
    run(2);
    EXPECT_NEAR(wheel->position().y, 0.3f, 0.02f);
    EXPECT_NEAR(chassis->position().y, 0.1f, 0.02f);  // fell through the wheel onto the ground
    EXPECT_LT(ui->position().y, -5);                  // UI collides with nothing
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, StaticTriggerMovedByCodeFindsARestingBody) {
    ground("ground", {{-5, 0}, {5, 0}});
    auto* resting = box("crate", {2, 0.25f}, {0.5f, 0.5f});
    auto* flag = node("flag", {-2, 0.5f});
    flag->addComponent<eng::BoxCollider2D>()->isTrigger = true;
    auto* flagProbe = flag->addComponent<Probe>();
    run(1);
    EXPECT_TRUE(flagProbe->triggers.empty());
    flag->setPosition({2, 0.5f, 0});  // the flag moves onto the crate; nothing of it is rebuilt
    run(0.1f);
    EXPECT_EQ(flagProbe->triggers, std::vector<std::string>{"crate"});
    EXPECT_NEAR(resting->position().y, 0.26f, 0.01f);  // a trigger pushes nothing (0.01 m polygon skin)
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, RaycastSeesTriggersOnlyWhenAsked) {
    // The wheels look for water, which is a trigger.
    ground("ground", {{-5, 0}, {5, 0}});
    auto* water = node("water", {0, 0.5f}, "water")->addComponent<eng::BoxCollider2D>();
    water->isTrigger = true;  // top at y 1
    auto plain = world().raycast({0, 3}, {0, -1}, 10);
    auto wet = world().raycast({0, 3}, {0, -1}, 10, ~0u, true);
    ASSERT_TRUE(plain && wet);
    EXPECT_EQ(plain->node->name(), "ground");
    EXPECT_EQ(wet->node->name(), "water");
    EXPECT_NEAR(wet->distance, 2, 1e-3f);
    EXPECT_NEAR(wet->normal.y, 1, 1e-4f);
    auto masked = world().raycast({0, 3}, {0, -1}, 10, engine_.layers().mask({"地形"}), true);
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->node->name(), "ground");  // the layer mask still applies to triggers
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, AnImpulseAtAPointIsTheSameAsItsPartsAtTheCentreOfMass) {
    // Two boxes pushed alike, one at a point, the other at its centre plus the angular impulse: the same
    // motion, also for a box that code moved since the last step (the point is meant where it now stands).
    for (bool moved : {false, true}) {
        auto* a = box("a", {0, 5}, {1, 0.5f});
        auto* b = box("b", {10, 5}, {1, 0.5f});
        for (auto* r : {a, b}) r->gravityScale = 0;
        run(0.1f);
        if (moved) {
            a->node().setPosition({50, 9, 0});
            b->node().setPosition({60, 9, 0});
        }
        Vec2 impulse{3, -2}, offset{0.4f, 0.2f};
        Vec2 at = a->node().position().xy() + offset;
        float turn = b->angularImpulseAt(impulse, b->node().position().xy() + offset);
        EXPECT_NEAR(turn, offset.cross(impulse), 1e-4) << "about its own centre, wherever it stands";
        a->addForceAtPosition(impulse, at, eng::ForceMode2D::Impulse);
        b->addForce(impulse, eng::ForceMode2D::Impulse);
        b->addTorque(turn, eng::ForceMode2D::Impulse);
        EXPECT_NEAR(a->angularVelocity(), b->angularVelocity(), 1e-3) << moved;
        EXPECT_NEAR(a->velocity().x, b->velocity().x, 1e-5);
        EXPECT_NEAR(a->velocity().y, b->velocity().y, 1e-5);
        EXPECT_GT(std::abs(a->angularVelocity()), 1) << "it does turn";
        // The turn it took is the angular impulse over the inertia about its centre (m (w² + h²) / 12).
        float m = a->currentMass();
        EXPECT_NEAR(a->inertia(), m * (1 + 0.25f) / 12, 1e-4 * m);
    }
}

}  // namespace
}  // namespace physics_test
