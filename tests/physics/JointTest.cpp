#include <gtest/gtest.h>

#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using eng::Vec2;

TEST_F(PhysicsTest, HingeWhoseConnectedBodyIsDestroyedIsDropped) {
    // A wheel hinged to a weightless body: while the body lives the wheel hangs from it; once the body is
    // destroyed the wheel is free and falls, rather than being pinned to the world where the body was.
    auto* body = box("body", {0, 5}, {1.6f, 0.3f});
    body->gravityScale = 0;
    auto* wheel = ball("wheel", {0.7f, 4.7f}, 0.3f, "后车轮");
    auto* h = wheel->node().addComponent<eng::HingeJoint2D>();
    h->connectedBody = body;
    EXPECT_FALSE(h->connectedBody.expired());
    run(0.5f);
    ASSERT_TRUE(h->connected());
    float held = wheel->position().y;
    scene().destroy(&body->node());
    run(1);
    EXPECT_TRUE(h->connectedBody.expired());  // it was set, and its body is gone
    EXPECT_FALSE(h->connectedBody);
    EXPECT_FALSE(h->connected());
    EXPECT_LT(wheel->position().y, held - 3);  // about 4.9 m of free fall in 1 s
    // A hinge that never had a connected body ties its body to the world: that is not "gone".
    auto* pinned = ball("pinned", {5, 5}, 0.3f);
    auto* toWorld = pinned->node().addComponent<eng::HingeJoint2D>();
    EXPECT_FALSE(toWorld->connectedBody.expired());
    run(1);
    EXPECT_TRUE(toWorld->connected());
    EXPECT_NEAR(pinned->position().y, 5, 0.01f);
}

TEST_F(PhysicsTest, HingeKeepsItsAngleAcrossRebuildsOfItsBodies) {
    // A wheel on a weightless body, turned by the motor a turn and a quarter, then left still: whatever
    // rebuilds either body, the joint angle (and so the limits) stay where they were.
    auto* body = box("body", {0, 5}, {1.6f, 0.3f}, "Bike");  // wheels and bike do not collide
    body->gravityScale = 0;
    body->angularDamping = 0;
    auto* wheel = ball("wheel", {0.7f, 4.7f}, 0.3f, "后车轮");
    wheel->gravityScale = 0;
    wheel->angularDamping = 0;
    auto* h = wheel->node().addComponent<eng::HingeJoint2D>();
    h->connectedBody = body;
    h->useMotor = true;
    h->motor = {-360, 50};
    run(1.25f);
    h->useMotor = false;
    for (auto* rb : {body, wheel}) {
        rb->setVelocity({});
        rb->setAngularVelocity(0);
    }
    run(0.1f);
    float before = h->jointAngle();
    ASSERT_LT(before, -400);
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"nothing", [] {}},
        {"the wheel's body switched off and on", [&] { wheel->setEnabled(false); }},
        {"the wheel made kinematic and dynamic again", [&] { wheel->bodyType = eng::BodyType2D::Kinematic; }},
        {"the connected body switched off and on", [&] { body->setEnabled(false); }},
        {"the connected body made kinematic and dynamic again",
         [&] { body->bodyType = eng::BodyType2D::Kinematic; }},
    };
    for (const Case& c : cases) {
        c.act();
        run(0.1f);
        for (auto* rb : {body, wheel}) {
            rb->setEnabled(true);
            rb->bodyType = eng::BodyType2D::Dynamic;
        }
        run(0.1f);
        ASSERT_TRUE(h->connected()) << c.what;
        EXPECT_NEAR(h->jointAngle(), before, 1) << c.what;
    }
}

}  // namespace
}  // namespace physics_test
