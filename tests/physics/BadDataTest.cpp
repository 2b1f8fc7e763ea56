// Bad physics values in scene files never reach Box2D (whose assertions would abort the game): each is
// refused with one error line naming the object and the field, and the rest of the scene runs on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace physics_test {
namespace {

using eng::Vec2;

// One row of the table below: the scene to load and what its single error line and the world must
// look like afterwards.
struct Fixture {
    // Labels the row in each failure message, since the rows share one test body.
    const char* what;
    const char* objects;  // the "objects" of a small scene file
    const char* object;   // the object the error line names
    // Matched with its opening quote but no closing one, so "limits" also fits a line that names
    // "limits.min".
    const char* field;    // the field it names
    // A refused body or static collider leaves 1, the anchor alone. A refused circle or hinge on a
    // sound RigidBody2D leaves 2, because the body itself stays. Rows whose file fails to load
    // never get as far as this count.
    size_t bodies;        // Box2D bodies afterwards, the world's anchor included
};

// A body with a circle, a static box, a chain, a polygon, a hinge: each with one bad value.
const Fixture kFixtures[] = {
    {"hinge connected to its own body",
     R"([{"name": "j", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
         {"type": "HingeJoint2D", "connectedBody": "j"}]}])",
     "j", "connectedBody", 2},
    {"hinge connected to its own body through a path",
     R"([{"name": "j", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
         {"type": "HingeJoint2D", "connectedBody": "//j//"}]}])",
     "j", "connectedBody", 2},
    {"body beyond the world",
     R"([{"name": "b", "position": [1e20, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]}])",
     "b", "position", 1},
    {"ground too far away",
     R"([{"name": "g", "position": [0, -2e6], "components": [{"type": "BoxCollider2D"}]}])", "g", "position",
     1},
    {"box of no width", R"([{"name": "g", "components": [{"type": "BoxCollider2D", "size": [0, 1]}]}])", "g",
     "size", 1},
    {"box of negative height",
     R"([{"name": "g", "components": [{"type": "BoxCollider2D", "size": [1, -1]}]}])", "g", "size", 1},
    {"box beyond float range",
     R"([{"name": "g", "components": [{"type": "BoxCollider2D", "size": [1e39, 1]}]}])", "g", "size", 1},
    {"box scaled beyond range",
     R"([{"name": "g", "scale": [1e5, 1, 1], "components": [{"type": "BoxCollider2D", "size": [50, 1]}]}])",
     "g", "size", 1},
    {"circle beyond float range",
     R"([{"name": "b", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 1e39}]}])",
     "b", "radius", 2},
    {"circle so large its inertia overflows",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "mass": 0}, {"type": "CircleCollider2D", "radius": 1e10}]}])",
     "b", "radius", 2},
    {"circle scaled so large",
     R"([{"name": "b", "scale": [1e4, 1e4, 1], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 100}]}])",
     "b", "radius", 2},
    {"circle of no radius",
     R"([{"name": "b", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D", "radius": 0}]}])",
     "b", "radius", 2},
    {"chain of one point",
     R"([{"name": "g", "components": [{"type": "EdgeCollider2D", "points": [[0, 0]]}]}])", "g", "points", 1},
    {"chain of coincident points",
     R"([{"name": "g", "components": [{"type": "EdgeCollider2D", "points": [[1, 1], [1, 1], [1, 1.001]]}]}])",
     "g", "points", 1},
    {"chain point beyond float range",
     R"([{"name": "g", "components": [{"type": "EdgeCollider2D", "points": [[0, 0], [1e39, 0]]}]}])", "g",
     "points", 1},
    {"two-sided edge of coincident points",
     R"([{"name": "g", "components": [{"type": "EdgeCollider2D", "twoSided": true, "points": [[2, 2], [2, 2]]}]}])",
     "g", "points", 1},
    {"polygon of two points",
     R"([{"name": "g", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0]]}]}])", "g",
     "points", 1},
    {"polygon on a line",
     R"([{"name": "g", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [2, 0]]}]}])",
     "g", "points", 1},
    {"polygon that Box2D would weld to a line",
     R"([{"name": "g", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [100, 0], [100, 0.002]]}]}])",
     "g", "points", 1},
    {"mass beyond float range",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "mass": 1e39}, {"type": "CircleCollider2D"}]}])",
     "b", "mass", 1},
    {"negative mass",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "mass": -1}, {"type": "CircleCollider2D"}]}])",
     "b", "mass", 1},
    {"negative damping",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "linearDamping": -1}, {"type": "CircleCollider2D"}]}])",
     "b", "linearDamping", 1},
    {"child collider of a refused body",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "mass": 1e39}],
          "children": [{"name": "wheel", "components": [{"type": "CircleCollider2D"}]}]}])",
     "b", "mass", 1},
    {"density beyond float range",
     R"([{"name": "b", "components": [{"type": "RigidBody2D", "mass": 0}, {"type": "BoxCollider2D", "density": 1e39}]}])",
     "b", "density", 2},
    {"offset beyond float range",
     R"([{"name": "g", "components": [{"type": "BoxCollider2D", "offset": [1e39, 0]}]}])", "g", "offset", 1},
    {"hinge anchor beyond float range",
     R"([{"name": "j", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
         {"type": "HingeJoint2D", "anchor": [1e39, 0]}]}])",
     "j", "anchor", 2},
    {"hinge limits beyond float range",
     R"([{"name": "j", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
         {"type": "HingeJoint2D", "useLimits": true, "limits": {"min": -1e39, "max": 0}}]}])",
     "j", "limits", 2},
    {"spring frequency beyond float range",
     R"([{"name": "j", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
         {"type": "SpringJoint2D", "frequency": 1e39}]}])",
     "j", "frequency", 2},
};

// Wraps an objects array into a whole scene document, so that the tables hold just the part that
// differs. A typing slip in a row shows up here as a parse failure with its message, not as a
// puzzling result later.
eng::Json sceneOf(const char* objects) {
    std::string error;
    auto j = eng::Json::parse(std::string(R"({"name": "Bad", "objects": )") + objects + "}", &error);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. The empty object below lets the caller carry on.
    EXPECT_TRUE(j) << error;
    return j ? *j : eng::Json::object();
}

// Loads each row into an engine of its own, runs it if the load succeeded, and then checks the
// error line first and the state of the world second. Rows refused at load stop after the error
// line.
TEST(PhysicsBadData, EachBadValueIsRefusedWithAnErrorLineNamingTheObjectAndField) {
    for (const Fixture& f : kFixtures) {
        // Built anew for each row, so neither bodies nor errors carry over. The capture comes
        // after it and so counts nothing logged while the engine is being set up.
        eng::Engine engine(PhysicsTest::config());
        eng::log::Capture cap;
        // A number beyond float range is already a format fault of the file: the load fails there, with the
        // same one line naming the object and the field. Anything the file can hold reaches the physics
        // checks.
        bool loaded = eng::loadSceneFile(engine.scene(), sceneOf(f.objects), "Scenes/Bad");
        // Enough frames for a complaint repeated at each step to pile up and break the count of
        // one below. A scene that failed to load is not run.
        for (int i = 0; loaded && i < 30; ++i) engine.frame(0);
        auto errors = cap.texts(eng::log::Level::Error);
        // Fatal, because errors[0] is read next and would be out of bounds on an empty list. A
        // failure here also ends the loop, so later rows go unchecked until it is mended.
        ASSERT_EQ(errors.size(), 1u) << f.what;  // one line, not one a step
        // The closing quote is part of the search, so object "b" is not satisfied by a line about
        // an object whose name merely starts with b.
        EXPECT_NE(errors[0].find(std::string("object \"") + f.object + "\""), std::string::npos)
            << f.what << ": " << errors[0];
        EXPECT_NE(errors[0].find(std::string("\"") + f.field), std::string::npos)  // "limits" or "limits.min"
            << f.what << ": " << errors[0];
        // With the load refused there is no running scene to inspect, so the wording is the last
        // thing checked. A row with 1e39 ends here, as the largest float is about 3.4e38.
        if (!loaded) {
            EXPECT_NE(errors[0].find("out of range"), std::string::npos) << f.what << ": " << errors[0];
            continue;
        }
        auto& world = engine.scene().extension<eng::PhysicsWorld>();
        EXPECT_EQ(world.bodyCount(), f.bodies) << f.what;
        // Refusing a component does not remove its object, so the lookup by name must still
        // succeed.
        eng::Node* n = engine.scene().find(f.object);
        ASSERT_TRUE(n) << f.what;
        // Asked for by the base type, so the check does not depend on the kind of joint. The rows
        // that get here with one are the two hinges tied to their own body, by name and by path.
        if (auto* j = n->getComponent<eng::Joint2D>()) {
            EXPECT_FALSE(j->connected()) << f.what;
        }
        if (auto* rb = n->getComponent<eng::RigidBody2D>()) {
            // With a count of 1 the body was never made, so its position is not judged. Where the
            // body survived, a bad collider or joint must not have turned its position into NaN or
            // infinity.
            EXPECT_TRUE(std::isfinite(rb->position().x) || f.bodies == 1) << f.what;
        }
    }
}

// Unlike the table test, this one pins the wording and the printed number, and it accepts a
// refusal from either stage.
TEST(PhysicsBadData, APlaceBeyondTheWorldIsSaidToBeOutOfRange) {
    // Whether the scene loader refuses the number (beyond what a transform takes) or the physics checks do
    // (beyond the world), the line says the value is out of range and names the field.
    struct Case {
        const char* objects;
        // More than a field name: it is the stretch of the message from the quoted field to the
        // value, as printed. 2e6 must appear as 2000000, while 1e20 must appear as 1e+20.
        const char* field;
    };
    // Every bad number here still fits a float, the largest being 3.4e38, so none is caught as
    // beyond float range. Where the fault sits in one coordinate, as in the point [1, 1e38], that
    // coordinate is the number reported. Each object is named "b", which the loop relies on.
    const Case cases[] = {
        {R"([{"name": "b", "position": [2e6, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]}])",
         "\"position\" is out of range: 2000000"},
        {R"([{"name": "b", "position": [1e20, 0], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]}])",
         "\"position\" is out of range: 1e+20"},
        {R"([{"name": "b", "position": [0, 1e38], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"}]}])",
         "\"position\" is out of range: 1e+38"},
        {R"([{"name": "b", "position": [3.4e38, 0], "components": [{"type": "BoxCollider2D"}]}])",
         "\"position\" is out of range: 3.4e+38"},
        {R"([{"name": "b", "components": [{"type": "BoxCollider2D", "offset": [1e38, 0]}]}])",
         "\"offset\" is out of range: 1e+38"},
        {R"([{"name": "b", "components": [{"type": "EdgeCollider2D", "points": [[0, 0], [1, 1e38]]}]}])",
         "\"points\" is out of range: 1e+38"},
        {R"([{"name": "b", "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
             {"type": "HingeJoint2D", "anchor": [-1e38, 0]}]}])",
         "\"anchor\" is out of range: -1e+38"},
    };
    for (const Case& c : cases) {
        // Case has no label, so the scene text itself identifies the row in a failure.
        SCOPED_TRACE(c.objects);
        eng::Engine engine(PhysicsTest::config());
        eng::log::Capture cap;
        // The result of the load is deliberately not asserted, since both outcomes are allowed.
        // The checks after it hold for either one.
        if (eng::loadSceneFile(engine.scene(), sceneOf(c.objects), "Scenes/Far"))
            for (int i = 0; i < 3; ++i) engine.frame(0);
        auto errors = cap.texts(eng::log::Level::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("object \"b\""), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    }
}

// The counterpart of the bad scenes: the same kinds of component with usable values must raise no
// error, which a check that refused too much would fail.
TEST(PhysicsBadData, TheSameObjectsWithSaneValuesLoadWithoutALine) {
    // The hinge on "j" names "b", which stands later in the list, so the connection cannot depend
    // on file order. "laterGround" gives no points at all, which is accepted, whereas a chain of
    // one point is an error.
    const char* good = R"([
        {"name": "j", "position": [0, 3], "components": [{"type": "RigidBody2D"}, {"type": "CircleCollider2D"},
            {"type": "HingeJoint2D", "connectedBody": "b", "useLimits": true, "limits": {"min": -10, "max": 10}}]},
        {"name": "b", "position": [0, 4], "components": [{"type": "RigidBody2D", "mass": 2, "linearDamping": 0.5},
            {"type": "BoxCollider2D", "size": [1, 0.5], "density": 2, "offset": [0.1, 0]}]},
        {"name": "g", "components": [{"type": "EdgeCollider2D", "points": [[-5, 0], [0, 0], [5, 0]]},
            {"type": "PolygonCollider2D", "points": [[10, 0], [11, 0], [10.5, 1]]},
            {"type": "BoxCollider2D", "size": [1, 1], "offset": [-10, 0]}]},
        {"name": "laterGround", "components": [{"type": "EdgeCollider2D"}]}])";
    eng::Engine engine(PhysicsTest::config());
    eng::log::Capture cap;
    ASSERT_TRUE(eng::loadSceneFile(engine.scene(), sceneOf(good), "Scenes/Good"));
    for (int i = 0; i < 30; ++i) engine.frame(0);
    EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);
    // "g" has no RigidBody2D and its three colliders count as a body each, and the chain without
    // points counts too: 1 + 2 + 3 + 1 = 7.
    EXPECT_EQ(engine.scene().extension<eng::PhysicsWorld>().bodyCount(),
              7u);  // anchor, 2 bodies, 3 ground, ground not laid yet
    EXPECT_TRUE(engine.scene().find("j")->getComponent<eng::HingeJoint2D>()->connected());
}

// Bad values arrive by three routes: method calls on the body, the node's transform, and fields
// assigned directly. Each route is followed by a run, so that the simulation has the chance to
// pick the value up.
TEST_F(PhysicsTest, BadValuesGivenAtRunTimeAreIgnoredWithAnErrorLine) {
    ground("ground", {{-5, 0}, {5, 0}});
    // Half its height is 0.25, so it starts resting exactly on the ground, and the position checks
    // at the end can expect it there.
    auto* b = box("crate", {0, 0.25f}, {0.5f, 0.5f});
    auto* h = b->node().addComponent<eng::HingeJoint2D>();
    // Lets the body and the hinge come into being with good values first. The capture starts
    // afterwards, so the lines counted come from the bad values.
    run(0.5f);
    eng::log::Capture cap;
    // Both kinds are needed: comparisons with NaN are false, so a test such as value > limit stops
    // infinity but lets NaN through.
    float inf = INFINITY, nan = NAN;
    b->setVelocity({nan, 0});
    b->setAngularVelocity(inf);
    b->addForce({inf, 0});
    b->addTorque(nan);
    b->movePosition({inf, 0});
    b->moveRotation(nan);
    run(0.1f);
    // Written to the node and not to the body, so it must be caught when the transform is carried
    // over to physics.
    b->node().setPosition({nan, 0, 0});
    run(0.1f);
    // These are assignments with no call that could refuse them, so the fault can only be noticed
    // during the run that follows.
    b->linearDamping = -1;
    h->motor.motorSpeed = nan;
    h->useMotor = true;
    run(0.5f);
    // Six method calls, the node's position, the damping and the motor make 9. It is a lower
    // bound, so a fault reported more than once is tolerated here.
    EXPECT_GE(cap.count(eng::log::Level::Error), 9u);
    EXPECT_TRUE(cap.contains("object \"crate\", RigidBody2D: setVelocity"));
    EXPECT_TRUE(cap.contains("\"position\""));
    EXPECT_TRUE(cap.contains("\"linearDamping\""));
    EXPECT_TRUE(cap.contains("object \"crate\", HingeJoint2D: \"motor\""));
    EXPECT_NEAR(b->position().x, 0, 0.01f);  // where it was, and sane
    EXPECT_NEAR(b->position().y, 0.25f, 0.02f);
    // The NaN went into this very transform, so the check passes only if the node has been given a
    // finite position again. A NaN left in place would fail it, as it is near nothing.
    EXPECT_NEAR(b->node().position().x, 0, 0.01f);
    // A bad motor speed must not cost the crate its hinge.
    EXPECT_TRUE(h->connected());
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// A refusal is not final: the body is left out while its mass is infinite and joins the simulation
// once the field holds a usable value, with no rebuild asked for.
TEST_F(PhysicsTest, BodyLeftOutComesBackOnceCodePutsItsValuesRight) {
    auto* rb = ball("ball", {0, 5}, 0.25f);
    rb->mass = INFINITY;
    eng::log::Capture cap;
    run(0.5f);
    // Half a second covers many steps, yet the fault is reported once.
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
    EXPECT_NEAR(rb->node().position().y, 5, 1e-6f);  // not simulated
    rb->mass = 2;
    run(0.5f);
    // Half a second of free fall at about 9.8 m/s² covers some 1.2 m, which takes the ball from 5
    // to about 3.8.
    EXPECT_LT(rb->position().y, 4);  // falls, with its collider
    EXPECT_NEAR(rb->currentMass(), 2, 1e-4f);
    // The capture has run since before the first fault, so this is the total: coming back adds no
    // error.
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
}

}  // namespace
}  // namespace physics_test
