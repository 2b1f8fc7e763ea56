#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PhysicsFixture.h"
#include "engine/physics/PhysicsMaterial2D.h"

namespace physics_test {
namespace {

using eng::Vec2;

TEST_F(PhysicsTest, BodyMovedByCodeKeepsItsAccumulatedAngle) {
    // Three turns and a bit, then still: respawns, resets and rebuilds must not drop the whole turns.
    auto* rb = ball("spinner", {0, 0}, 0.5f);
    rb->gravityScale = 0;
    rb->angularDamping = 0;
    rb->setAngularVelocity(720);
    run(1.55f);
    rb->setAngularVelocity(0);
    run(0.1f);
    float angle = rb->rotation();
    ASSERT_GT(angle, 1000);
    struct Case {
        const char* what;
        std::function<void()> act;
        float turn;  // deg the action adds
    } cases[] = {
        {"teleported",
         [&] {
             rb->node().setPosition({3, 1, 0});
         },
         0},
        {"its object turned by 10 degrees",
         [&] { rb->node().setRotation(eng::Quat::fromAngleZ(rb->node().eulerAngles().z + 10)); }, 10},
        {"made kinematic", [&] { rb->bodyType = eng::BodyType2D::Kinematic; }, 0},
        {"moveRotation by 10 degrees", [&] { rb->moveRotation(rb->rotation() + 10); }, 10},
        {"made dynamic again", [&] { rb->bodyType = eng::BodyType2D::Dynamic; }, 0},
        {"switched off", [&] { rb->setEnabled(false); }, 0},
        {"switched on", [&] { rb->setEnabled(true); }, 0},
    };
    for (const Case& c : cases) {
        c.act();
        run(0.1f);
        rb->setAngularVelocity(0);
        angle += c.turn;
        EXPECT_NEAR(rb->rotation(), angle, 0.5f) << c.what;
        angle = rb->rotation();
    }
}

TEST_F(PhysicsTest, KinematicBodyNeitherPushesNorIsBlocked) {
    // The rider's waist is such a body: it passes through what it meets and leaves it where it was.
    ground("ground", {{-10, 0}, {10, 0}});
    auto* crate = box("crate", {0, 0.25f}, {0.5f, 0.5f});
    run(1);
    auto* waist = box("waist", {-3, 0.4f}, {0.3f, 0.3f}, "Rider");
    waist->bodyType = eng::BodyType2D::Kinematic;
    waist->setVelocity({2, 0});
    auto* falling = ball("falling", {3, 2}, 0.2f);
    auto* shelf = box("shelf", {3, 1}, {1, 0.1f});
    shelf->bodyType = eng::BodyType2D::Kinematic;
    run(3);
    EXPECT_NEAR(waist->position().x, 3, 0.05f);  // went on at its speed through the crate
    EXPECT_NEAR(waist->velocity().x, 2, 1e-3f);
    EXPECT_NEAR(waist->position().y, 0.4f, 1e-3f);
    EXPECT_NEAR(crate->position().x, 0, 1e-3f);  // not pushed
    EXPECT_NEAR(crate->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(shelf->position().y, 1, 1e-3f);       // not pushed down by the ball
    EXPECT_NEAR(falling->position().y, 0.2f, 0.02f);  // fell through the shelf onto the ground
}

TEST_F(PhysicsTest, MaterialFrictionReachesTheContact) {
    // The same push on two surfaces: the box stops on mud and slides on over a slippery one.
    auto mud = engine_.assets().load<eng::PhysicsMaterial2D>("Physics/泥地");
    ASSERT_TRUE(mud);
    auto slippery = std::make_shared<eng::PhysicsMaterial2D>();
    slippery->friction = 0;
    slippery->setName("冰");
    struct Case {
        std::shared_ptr<eng::PhysicsMaterial2D> ground, box;
        float minTravel, maxTravel, speedAfter;
    } cases[] = {
        {mud, nullptr, 0.8f, 1.5f, 0},       // v² / (2 µ g) = 1.15 m at µ 0.4
        {slippery, nullptr, 5.5f, 6.5f, 3},  // no friction: 3 m/s for 2 s
        {nullptr, slippery, 5.5f, 6.5f, 3},  // the box's own material counts as well
    };
    float y = 0;
    for (const Case& c : cases) {
        auto* g = ground("ground", {{-20, y}, {20, y}});
        if (c.ground) g->setMaterial(c.ground);
        auto* b = box("box", {-10, y + 0.25f}, {0.5f, 0.5f});
        if (c.box) b->node().getComponent<eng::BoxCollider2D>()->setMaterial(c.box);
        run(0.5f);
        b->setVelocity({3, 0});
        run(2);
        float travel = b->position().x + 10;
        const char* name = c.ground ? c.ground->name().c_str() : "box material";
        EXPECT_GT(travel, c.minTravel) << name;
        EXPECT_LT(travel, c.maxTravel) << name;
        EXPECT_NEAR(b->velocity().x, c.speedAfter, 0.05f) << name;
        y += 10;
    }
}

TEST_F(PhysicsTest, ABodyKnowsWhetherItTouchesTheLayersAsked) {
    // The ride's airtime asks this of the wheels: resting on the ground, falling, and passing through water.
    const uint32_t terrain = engine_.layers().mask({"地形"});
    ground("ground", {{-10, 0}, {10, 0}});
    auto* ball1 = ball("wheel", {0, 3}, 0.3f);
    auto* water = box("pool", {5, 0.5f}, {2, 1}, "water");
    water->bodyType = eng::BodyType2D::Static;
    water->node().getComponent<eng::BoxCollider2D>()->isTrigger = true;
    run(0.1f);
    EXPECT_FALSE(ball1->touchesLayers(terrain)) << "falling";
    run(2);
    EXPECT_TRUE(ball1->touchesLayers(terrain)) << "resting on the ground";
    EXPECT_FALSE(ball1->touchesLayers(engine_.layers().mask({"water"}))) << "the ground is not water";
    ball1->setVelocity({0, 8});
    run(0.2f);
    EXPECT_FALSE(ball1->touchesLayers(terrain)) << "thrown up";
    auto* inPool = ball("bather", {5, 0.3f}, 0.2f);
    inPool->gravityScale = 0;
    run(0.1f);
    EXPECT_FALSE(inPool->touchesLayers(engine_.layers().mask({"water"}))) << "a trigger is not touched";
    ball1->setEnabled(false);
    EXPECT_FALSE(ball1->touchesLayers(terrain)) << "switched off";
}

TEST_F(PhysicsTest, AWeightMovedWithinItsBodyMovesTheCentreOfMass) {
    // A body of fixed mass whose weight sits on a child object (a rider leaning on a bike): moving the child
    // within the body carries the centre of mass along, and gravity then turns a body resting on a pivot.
    eng::RigidBody2D* rb = box("frame", {0, 5}, {2, 0.2f});
    rb->mass = 100;
    rb->gravityScale = 0;
    eng::Node* weight = node("weight", {0, 5});
    weight->setParent(&rb->node());
    auto* w = weight->addComponent<eng::BoxCollider2D>();
    w->size = {0.2f, 0.2f};
    w->density = 50;  // 2 kg/m² on 0.04 m² against the frame's 0.4 kg: most of the weight
    w->isTrigger = true;
    run(0.1f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0, 1e-3f);
    EXPECT_NEAR(rb->currentMass(), 100, 1e-3f);
    float inertia = rb->inertia();

    weight->setLocalPosition({-0.8f, 0, 0});
    run(0.05f);
    float share = 2.0f / 2.4f;
    EXPECT_NEAR(rb->worldCenterOfMass().x, -0.8f * share, 1e-3f);
    EXPECT_NEAR(rb->currentMass(), 100, 1e-3f);
    EXPECT_GT(rb->inertia(), inertia);             // the weight now sits off the frame's middle
    EXPECT_NEAR(rb->angularVelocity(), 0, 1e-3f);  // a shift of weight alone turns nothing

    weight->setLocalPosition({0.5f, 0, 0});
    run(0.05f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 0.5f * share, 1e-3f);
}

}  // namespace
}  // namespace physics_test
