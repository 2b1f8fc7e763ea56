// Clods, dust and splashes under the wheels, from what the rays hit and how much the rear wheel spins.
#include "BikeFixture.h"

#include "engine/fx/VisualEffect.h"
#include "engine/physics/BoxCollider2D.h"

using namespace bike_test;

namespace {

struct WheelEffects : BikeTest {
    /// A J125 assembled with a wheel radius of 0.5 (template 10), standing on ground of the material.
    MotoControl* standOn(const char* material, float groundY = 0) {
        ground(groundY, -50, 200, material);
        MotoControl* m = spawn();
        if (!m) return nullptr;
        m->WheelSize = 10;
        if (!m->InitFunction(*game_)) return nullptr;
        GameControl::State = GameState::IN_GAME;
        return m;
    }
    static eng::VisualEffect& fx(eng::Ref<eng::Node>& n) { return *n->getComponent<eng::VisualEffect>(); }
};

}  // namespace

TEST_F(WheelEffects, SpinningOnGroundThrowsClodsAndDust) {
    MotoControl* m = standOn("Physics/草地");
    ASSERT_TRUE(m);
    m->speedP = 20;
    // Radius 0.5, 18 deg: rolled arc 0.107 against a displacement of 0.05: spin excess 0.114.
    float arc = 18 * eng::kPi / 180 * 0.5f - 0.05f;
    float e = 2 * (arc - 0.05f);
    m->backWheelHit(18, 0.05f);
    EXPECT_NEAR(m->flailBlockEffect->startSpeed.min, 1.637f, 2e-3);
    EXPECT_NEAR(m->flailBlockEffect->startSpeed.min, e * 1.2f + 1.5f, 1e-5);
    EXPECT_NEAR(m->flailBlockEffect->rateOverTime.min, 9.6f, 0.05);
    EXPECT_NEAR(std::remainder(m->flailBlock->eulerAngles().z, 360.0f), e * -39 - 16, 1e-3);  // about -20.4
    eng::Vec3 at = m->flailBlock->position();
    EXPECT_NEAR(at.x, m->wheelHJ->node().position().x, 1e-4);
    EXPECT_NEAR(at.y, 0.1f, 1e-4);
    EXPECT_TRUE(m->flailBlockEffect->isEmitting());
    EXPECT_TRUE(m->mudDustEffect->isEmitting());
    EXPECT_FALSE(fx(m->backSplash).isPlaying());

    // Rolling without slipping, and moving backwards onto a standing wheel.
    m->backWheelHit(10, 0.5f);
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    EXPECT_FALSE(m->mudDustEffect->isEmitting());
    m->backWheelHit(0.2f, 0);  // arc 0.0017 - 0.05 < 0: not spinning
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    m->backWheelHit(8, 0);  // distance 0 (moving toward -x): any positive arc spins
    EXPECT_TRUE(m->flailBlockEffect->isEmitting());
}

TEST_F(WheelEffects, AWheelInTheAirShowsNothing) {
    MotoControl* m = standOn("Physics/草地", -2);
    ASSERT_TRUE(m);
    m->backWheelHit(40, 0);
    m->frontWheelHit(40, 0);
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    EXPECT_FALSE(m->mudDustEffect->isEmitting());
    EXPECT_FALSE(fx(m->backSplash).isPlaying());
    EXPECT_FALSE(fx(m->frontSplash).isPlaying());
}

TEST_F(WheelEffects, MudSplashesBySpeedAndTheWheelsReadTheNameDifferently) {
    MotoControl* m = standOn("Physics/泥地");
    ASSERT_TRUE(m);
    for (auto [kmh, s] : {std::pair{2.5f, 0.5f}, std::pair{10.0f, 1.0f}}) {
        m->speedP = kmh;
        m->backWheelHit(18, 0.05f);
        m->frontWheelHit(18, 0.05f);
        EXPECT_TRUE(fx(m->backSplash).isPlaying());
        EXPECT_FLOAT_EQ(fx(m->backSplash).getFloat("speed"), s);
        EXPECT_TRUE(fx(m->frontSplash).isPlaying());
        EXPECT_FLOAT_EQ(fx(m->frontSplash).getFloat("speed"), s);
        EXPECT_EQ(fx(m->backSplash).getVector4("Color"),
                  eng::Vec4(214 / 255.0f, 199 / 255.0f, 169 / 255.0f, 1));
        EXPECT_NEAR(m->backSplash->position().y, 0, 1e-4);
        EXPECT_FALSE(m->mudDustEffect->isEmitting());
    }
    // A material whose name holds the word among others: the rear splashes, the front stops.
    auto wet = std::make_shared<eng::PhysicsMaterial2D>();
    wet->setName("湿泥地");
    scene().find("ground")->getComponent<eng::EdgeCollider2D>()->setMaterial(wet);
    m->backWheelHit(18, 0.05f);
    m->frontWheelHit(18, 0.05f);
    EXPECT_TRUE(fx(m->backSplash).isPlaying());
    EXPECT_FALSE(fx(m->frontSplash).isPlaying());
}

TEST_F(WheelEffects, AWheelRollingThroughMudSplashesItAndAStandingOneDoesNot) {
    MotoControl* m = standOn("Physics/泥地");
    ASSERT_TRUE(m);
    // Rolling without slipping at 40 km/h: no spin, but the mud sprays from under both wheels.
    m->speedP = 40;
    m->backWheelHit(10, 0.5f);
    m->frontWheelHit(10, 0.5f);
    EXPECT_TRUE(fx(m->backSplash).isPlaying());
    EXPECT_TRUE(fx(m->frontSplash).isPlaying());
    EXPECT_FLOAT_EQ(fx(m->backSplash).getFloat("speed"), 1);
    EXPECT_NEAR(m->backSplash->position().x, m->wheelHJ->node().position().x, 1e-4) << "under the wheel";
    EXPECT_NEAR(m->frontSplash->position().x, m->FwheelHJ->node().position().x, 1e-4);
    EXPECT_FALSE(m->flailBlockEffect->isEmitting()) << "mud throws no clods";
    EXPECT_FALSE(m->mudDustEffect->isEmitting());
    // A spray a player sees: a few dozen clots in flight within half a second (the run held, so that the
    // bike's own steps, which find it standing, leave the splash to this one).
    GameControl::State = GameState::IN_GAME_DIE;
    frames(25);
    EXPECT_GE(fx(m->backSplash).aliveParticleCount(), 25);
    GameControl::State = GameState::IN_GAME;
    // Standing in the mud, the wheels throw nothing.
    m->speedP = 0.5f;
    m->backWheelHit(0, 0);
    m->frontWheelHit(0, 0);
    EXPECT_FALSE(fx(m->backSplash).simulation().isEmitting()) << "the clots in flight fall";
    EXPECT_FALSE(fx(m->frontSplash).simulation().isEmitting());
}

TEST_F(WheelEffects, AWheelRollingOnFirmGroundThrowsNothing) {
    MotoControl* m = standOn("Physics/草地");
    ASSERT_TRUE(m);
    m->speedP = 40;
    m->backWheelHit(10, 0.5f);
    m->frontWheelHit(10, 0.5f);
    EXPECT_FALSE(fx(m->backSplash).isPlaying());
    EXPECT_FALSE(fx(m->frontSplash).isPlaying());
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
}

TEST_F(WheelEffects, TerrainWithoutAnEdgeColliderLeavesTheEffectsAsTheyWere) {
    MotoControl* m = standOn(nullptr, -3);  // the edge far below; a box of terrain under the rear wheel
    ASSERT_TRUE(m);
    eng::Node* box = scene().createNode("rock");
    box->setLayer(layer("地形"));
    eng::Vec3 w = m->wheelHJ->node().position();
    box->setPosition({w.x, -0.2f, 0});
    box->addComponent<eng::BoxCollider2D>()->size = {1, 0.4f};
    m->flailBlockEffect->play(false);
    m->backWheelHit(18, 0.05f);
    EXPECT_TRUE(m->flailBlockEffect->isEmitting());
    m->flailBlockEffect->stop(false);
    m->backWheelHit(18, 0.05f);
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    // A scene object under the wheel: the clods stop.
    box->setLayer(layer("场景物体"));
    m->flailBlockEffect->play(false);
    m->backWheelHit(18, 0.05f);
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
}

TEST_F(WheelEffects, OutsideARunThePhysicsStepStopsTheGroundEffects) {
    MotoControl* m = standOn("Physics/草地");
    ASSERT_TRUE(m);
    m->flailBlockEffect->play(false);
    m->mudDustEffect->play(false);
    GameControl::State = GameState::IN_GAME_DIE;
    m->physicsStep();
    EXPECT_FALSE(m->flailBlockEffect->isEmitting());
    EXPECT_FALSE(m->mudDustEffect->isEmitting());
}
