// Particle emission, lifetime, stopping and the stop notification, shapes and template fields.
#include <gtest/gtest.h>

#include <cmath>

#include "FxFixture.h"
#include "engine/core/Registry.h"
#include "engine/fx/ParticleSystem.h"

namespace {

using eng::MinMax;
using eng::ParticleStopBehavior;
using eng::ParticleSystem;

// Counts stop notices that arrive through the handler interface, for a component on the particle
// system's own node. The onStopped function is the other way to hear of a stop.
struct StopProbe : eng::Component, eng::ParticleSystemStopHandler {
    int stops = 0;
    void onParticleSystemStopped(ParticleSystem&) override { ++stops; }
};

// Gives the tests round numbers: 10 births a second and a life of 1 s. The system starts by
// itself, so tests that emit by hand stop it first.
ParticleSystem* emitter(eng::Scene& s, const char* name = "fx", eng::Node* parent = nullptr) {
    eng::Node* n = s.createNode(name, parent);
    auto* p = n->addComponent<ParticleSystem>();
    p->rateOverTime = MinMax::constant(10);
    p->startLifetime = MinMax::constant(1);
    return p;
}

TEST_F(FxFixture, CountFollowsRateLifetimeAndSimulationSpeed) {
    ParticleSystem* p = emitter(scene());
    EXPECT_TRUE(p->isPlaying());  // plays on awake
    frames(25);                   // 0.5 s at 10 per s
    EXPECT_EQ(p->particleCount(), 5);
    frames(75);  // 2 s: births and deaths balance at rate x lifetime
    // Rate times lifetime is 10. One less is allowed because a death and the birth that replaces
    // it can fall in different frames.
    EXPECT_GE(p->particleCount(), 9);
    EXPECT_LE(p->particleCount(), 10);

    ParticleSystem* fast = emitter(scene(), "fast");
    fast->simulationSpeed = 2;
    frames(25);
    // At double speed the 0.5 s of frames count as 1 s, so 10 are born.
    EXPECT_EQ(fast->particleCount(), 10);
}

TEST_F(FxFixture, ARateChangedMidCycleTakesEffectAtOnce) {
    // The rear wheel's clods: a rate that follows the wheel slip, set every step inside a 5 s cycle.
    ParticleSystem* p = emitter(scene());
    p->rateOverTime = MinMax::constant(0);
    // With a life of 10 s nothing dies during the test, so the count is the number of births.
    p->startLifetime = MinMax::constant(10);
    frames(10);
    EXPECT_EQ(p->particleCount(), 0);
    p->rateOverTime = MinMax::constant(50);
    frames(10);  // 0.2 s at 50 per s
    EXPECT_EQ(p->particleCount(), 10);
    p->rateOverTime = MinMax::constant(0);
    frames(10);
    // A rate of 0 ends the births but leaves the 10 living particles alone.
    EXPECT_EQ(p->particleCount(), 10);

    // A random rate keeps its draw for the cycle, but scaling its bounds scales it now.
    ParticleSystem* r = emitter(scene(), "random");
    r->rateOverTime = MinMax::between(0, 0);
    r->startLifetime = MinMax::constant(10);
    frames(10);
    // Equal bounds go through the random range and still give an exact count: 100 per second for
    // 0.2 s is 20.
    r->rateOverTime = MinMax::between(100, 100);
    frames(10);
    EXPECT_EQ(r->particleCount(), 20);
    // p has run 50 frames, or 1 s, by now.
    EXPECT_LT(p->time(), p->duration);  // all of it inside the first cycle
}

// A stopped system goes through two stages: it no longer emits but still plays while particles
// live, and it gives notice when the last one dies.
TEST_F(FxFixture, StopEmittingLetsParticlesLiveOutThenNotifiesOnce) {
    ParticleSystem* p = emitter(scene());
    auto* probe = p->node().addComponent<StopProbe>();
    int callbacks = 0;
    p->onStopped = [&](ParticleSystem&) { ++callbacks; };
    frames(50);
    int inFlight = p->particleCount();
    ASSERT_GT(inFlight, 5);
    p->stop();
    EXPECT_FALSE(p->isEmitting());
    EXPECT_TRUE(p->isPlaying());
    frames(10);
    EXPECT_GT(p->particleCount(), 0);
    // 0.2 s after the stop the oldest particles have passed their 1 s life, and no new ones
    // replace them.
    EXPECT_LT(p->particleCount(), inFlight);
    EXPECT_EQ(callbacks, 0);
    // 55 frames since the stop are 1.1 s, longer than the life of a particle born just before it.
    frames(45);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(probe->stops, 1);
    frames(10);
    // An idle system must not give notice again on later frames.
    EXPECT_EQ(callbacks, 1);

    // Clearing takes the particles at once.
    p->play();
    frames(20);
    // The first argument includes the children, as in StopWithOrWithoutChildren.
    p->stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(FxFixture, NonLoopingSystemEndsAfterItsDuration) {
    ParticleSystem* p = emitter(scene());
    p->looping = false;
    p->duration = 0.5f;
    p->startLifetime = MinMax::constant(0.3f);
    int callbacks = 0;
    p->onStopped = [&](ParticleSystem&) { ++callbacks; };
    frames(25);
    EXPECT_FALSE(p->isEmitting());
    // Emission ends after 0.5 s, or 25 frames. The last particles live 0.3 s more, or 15 frames,
    // so 20 are enough to see the system end.
    frames(20);
    EXPECT_EQ(p->particleCount(), 0);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(FxFixture, StopWithOrWithoutChildren) {
    ParticleSystem* parent = emitter(scene(), "dust");
    ParticleSystem* child = emitter(scene(), "clods", &parent->node());
    parent->stop(false);
    EXPECT_FALSE(parent->isEmitting());
    EXPECT_TRUE(child->isEmitting());
    parent->stop(true);
    EXPECT_FALSE(child->isEmitting());
    parent->play(false);
    EXPECT_TRUE(parent->isEmitting());
    EXPECT_FALSE(child->isEmitting());
    // Without an argument, play takes the children along, unlike the play(false) above.
    parent->play();
    EXPECT_TRUE(child->isEmitting());
}

// Runs the same scene in two engines with one seed. Each is fresh, so its random numbers start at
// the same place; drawing from either engine earlier would shift its sizes.
TEST_F(FxFixture, RandomStartSizeStaysInRangeAndRepeatsWithTheSeed) {
    auto sizes = [](eng::Engine& e) {
        eng::Node* n = e.scene().createNode("leaves");
        auto* p = n->addComponent<ParticleSystem>();
        p->rateOverTime = MinMax::constant(50);
        p->startSize = MinMax::between(0.5f, 1.5f);
        // 20 frames are 0.4 s, which at 50 per second gives the 20 sizes asserted below.
        for (int i = 0; i < 20; ++i) e.frame(0);
        std::vector<float> out;
        for (auto& q : p->particles()) out.push_back(q.startSize);
        return out;
    };
    std::vector<float> a = sizes(*engine);
    ASSERT_EQ(a.size(), 20u);
    float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
    EXPECT_GE(lo, 0.5f);
    EXPECT_LE(hi, 1.5f);
    EXPECT_GT(hi - lo, 0.3f);  // really spread, not one value
    // Has to be the seed the fixture's own engine was made with, the default of make.
    auto again = make(7);
    EXPECT_EQ(sizes(*again), a);
}

TEST_F(FxFixture, GravityPullsAndTheConeFollowsTheObjectsRotation) {
    ParticleSystem* p = emitter(scene());
    // Stopped, so that emit alone adds particles. Those it adds still move and age.
    p->stop();
    p->gravityModifier = 1;
    p->startSpeed = MinMax::constant(0);
    p->emit(1);
    frames(50);
    ASSERT_EQ(p->particleCount(), 0);  // lifetime 1 s: gone at the 50th frame
    p->startLifetime = MinMax::constant(5);
    p->emit(1);
    frames(50);
    ASSERT_EQ(p->particleCount(), 1);
    // One second of free fall is 4.905. Adding up the motion in 0.02 s frames can miss that by
    // about half of 9.81 x 0.02, or 0.098, which the tolerance just covers.
    EXPECT_NEAR(p->particles()[0].position.y, -0.5f * 9.81f, 0.1f);

    ParticleSystem* cone = emitter(scene(), "cone");
    cone->stop();
    cone->angle = 10;
    cone->radius = 0.2f;
    cone->startSpeed = MinMax::constant(4);
    cone->node().setEulerAngles({0, 0, 90});  // the axis, local +y, now points to -x
    cone->emit(40);
    for (auto& q : cone->particles()) {
        float deg = std::atan2(q.velocity.y, q.velocity.x) * eng::kRad2Deg;
        // atan2 jumps from 180 to -180 right in the middle of this cone. Adding 360 turns -175
        // into 185, so the directions form one range from 170 to 190.
        if (deg < 0) deg += 360;
        EXPECT_GE(deg, 180 - 10.01f);
        EXPECT_LE(deg, 180 + 10.01f);
        EXPECT_NEAR(q.velocity.length(), 4, 1e-4);
        EXPECT_NEAR(q.position.x, 0, 1e-5);  // the base line turned upright with the object
        EXPECT_LE(std::fabs(q.position.y), 0.2f + 1e-5f);
    }
}

// Positions are kept in the object's frame while gravity stays a world direction, so it has to be
// turned into that frame. The test reads the fall in local units and then converts it back.
TEST_F(FxFixture, LocalSpaceParticlesLiveInTheObjectsFrameAndFallTowardWorldDown) {
    ParticleSystem* p = emitter(scene());
    p->stop();
    p->simulationSpace = eng::ParticleSpace::Local;
    p->shape = eng::ParticleShape::Point;
    p->gravityModifier = 1;
    p->startSpeed = MinMax::constant(0);
    p->startLifetime = MinMax::constant(5);
    p->node().setPosition({2, 1, 0});
    p->node().setEulerAngles({0, 0, 90});  // local +x is world +y: world down is local -x
    p->emit(1);
    ASSERT_EQ(p->particleCount(), 1);
    EXPECT_NEAR(p->particles()[0].position.x, 0, 1e-5);  // born at the object's origin, in its own units
    EXPECT_NEAR(p->particles()[0].position.y, 0, 1e-5);
    frames(50);
    eng::Vec3 local = p->particles()[0].position;
    // The whole fall of 4.905 shows on local x, and none of it on local y.
    EXPECT_NEAR(local.x, -0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(local.y, 0, 1e-3);
    eng::Vec3 world = p->node().localToWorld().transformPoint(local);
    EXPECT_NEAR(world.x, 2, 1e-3);
    // Back in the world the particle has dropped from 1 to about -3.9, straight below the object.
    EXPECT_NEAR(world.y, 1 - 0.5f * 9.81f, 0.1f);
}

TEST_F(FxFixture, SpriteSlotsChooseEachParticlesPicture) {
    ParticleSystem* p = emitter(scene());
    p->stop();
    p->textureSheetMode = eng::SheetMode::Sprites;
    EXPECT_EQ(p->spriteCount(), 0);
    // A slot counts even with a null sprite, so the test needs no pictures.
    for (int k = 0; k < 3; ++k) p->setSprite(k, nullptr);
    EXPECT_EQ(p->spriteCount(), 3);
    // With even draws, the chance that 60 particles miss a given one of 3 slots is (2/3)^60, and
    // the fixed seed makes the outcome repeatable.
    p->emit(60);
    std::set<int> seen;
    for (auto& q : p->particles()) seen.insert(q.frame);
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

// Loads the fields through the registry by type name, into a system that belongs to no node. A
// single number becomes a constant, while a pair of numbers or of colours becomes a random range.
TEST_F(FxFixture, TemplateFieldsTakeConstantsRangesAndShapeNames) {
    auto* info = eng::ComponentRegistry::instance().find("ParticleSystem");
    ASSERT_NE(info, nullptr);
    auto j = eng::Json::parse(R"({"startSize": [0.5, 1.5], "startSpeed": 3, "shape": "circle", "radius": 2,
        "startColor": [[1, 0, 0, 1], [1, 1, 0, 1]], "textureSheetMode": "sprites", "playOnAwake": false,
        "sizeOverLifetime": {"keys": [[0, 1], [1, 0]]}, "simulationSpace": "local", "sortingLayer": 4,
        "sheetTilesX": 2})");
    ASSERT_TRUE(j);
    ParticleSystem p;
    eng::LoadContext ctx;
    // The reason for a refusal is kept in the context, so it is printed if the load fails.
    ASSERT_TRUE(info->loadFields(&p, *j, ctx)) << ctx.error;
    EXPECT_TRUE(p.startSize.random);
    EXPECT_FLOAT_EQ(p.startSize.max, 1.5f);
    EXPECT_FALSE(p.startSpeed.random);
    EXPECT_EQ(p.shape, eng::ParticleShape::Circle);
    EXPECT_TRUE(p.startColor.random);
    EXPECT_EQ(p.textureSheetMode, eng::SheetMode::Sprites);
    EXPECT_FALSE(p.playOnAwake);
    // The curve falls from 1 to 0, so its value at the end of life is 0.
    EXPECT_FLOAT_EQ(p.sizeOverLifetime.evaluate(1), 0);
    EXPECT_EQ(p.simulationSpace, eng::ParticleSpace::Local);
    EXPECT_EQ(p.sortingLayer, 4);
    // Two tiles across and the one default row make two cells.
    EXPECT_EQ(p.gridCells(), 2);

    // A name outside the known set makes the load fail instead of falling back to a default. These
    // loads get their own context, apart from the successful one.
    eng::LoadContext bad;
    EXPECT_FALSE(info->loadFields(&p, *eng::Json::parse(R"({"shape": "star"})"), bad));
    EXPECT_FALSE(info->loadFields(&p, *eng::Json::parse(R"({"simulationSpace": "screen"})"), bad));
}

}  // namespace
