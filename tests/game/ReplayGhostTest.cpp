// The ghost: a replay's bike drawn from its poses, translucent and without a body, collider or effect of its
// own; it follows its run's clock, fades over the player's bike and says how far ahead or behind the player
// is.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/ReplayGhost.h"

namespace {

/// A run along x at 10 m/s that crashes at 2 s, stands on the crash panel for 1 s and is revived 2 m back.
std::shared_ptr<Replay> crashAndRevive() {
    auto rp = std::make_shared<Replay>();
    rp->header.bike = "J125";
    rp->header.map = "田园";
    rp->steps.resize(250);  // 5 s at 0.02 s
    rp->events = {{100, ReplayEvent::Kind::Crash}, {150, ReplayEvent::Kind::Revive}};
    float x = 0;
    for (int s = 0; s <= 250; s += Replay::kStepsPerPose) {
        if (s == 150) x -= 2;               // revived behind the crash
        bool riding = s < 100 || s >= 150;  // the bike lies still on the crash panel
        PoseFrame p;
        p.body = {x, 1};
        p.rearWheel = {x - 0.68f, 0.7f};
        p.frontWheel = {x + 0.68f, 0.7f};
        p.rearAngle = -x * 100;
        p.waist = {-0.28f, 0.6f};
        rp->poses.push_back(p);
        if (riding) x += 10 * 0.02f * Replay::kStepsPerPose;
    }
    return rp;
}

}  // namespace

TEST(ReplayGhost, RidesItsPosesWithNothingButPictures) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    eng::Scene& scene = engine->scene();
    auto& world = scene.extension<eng::PhysicsWorld>();
    world.flush();
    size_t bodies = world.bodyCount();
    ReplayGhost* g = ReplayGhost::spawn(scene, crashAndRevive());
    ASSERT_NE(g, nullptr);
    world.flush();
    EXPECT_EQ(world.bodyCount(), bodies) << "no body of its own";
    eng::Node& root = g->node();
    EXPECT_TRUE(root.getComponentsInChildren<eng::RigidBody2D>().empty());
    EXPECT_TRUE(root.getComponentsInChildren<eng::Collider2D>().empty());
    EXPECT_TRUE(root.getComponentsInChildren<eng::ParticleSystem>().empty()) << "its exhaust is off";
    EXPECT_TRUE(root.getComponentsInChildren<eng::AudioSource>().empty()) << "it makes no sound";
    auto pictures = root.getComponentsInChildren<eng::SpriteRenderer>();
    ASSERT_FALSE(pictures.empty());
    for (auto* r : pictures) {
        EXPECT_FLOAT_EQ(r->color.w, g->alpha) << r->node().path();
        EXPECT_LT(r->sortingLayer, 9) << "under the player's bike";
    }

    // Its clock: 2 s of riding, the crash panel (the clock stands), then riding on from 2 m back.
    double clockNow = 1.5;
    g->clock = [&] { return clockNow; };
    engine->frame(0);
    eng::Node* body = root.find("carBody");
    EXPECT_NEAR(body->position().x, 15, 1e-3);
    EXPECT_NEAR(g->poseAt(1.51).body.x, 15.1, 1e-3) << "between two poses";
    EXPECT_NEAR(g->poseAt(2.0).body.x, 18, 1e-3) << "after the revive, 2 m behind the crash at 20 m";
    EXPECT_NEAR(g->poseAt(2.5).body.x, 23, 1e-3);

    // Ahead and behind at the player's distance: the ghost was at 15 m at 1.5 s and first at 20 m at 2 s.
    EXPECT_NEAR(*g->gapAt(15, 1.8), 0.3, 1e-3) << "behind";
    EXPECT_NEAR(*g->gapAt(15, 1.2), -0.3, 1e-3) << "ahead";
    EXPECT_NEAR(*g->gapAt(21, 3.0), 0.7, 1e-3) << "past the crash: 0.3 s after its revive 2 m back";
    EXPECT_FALSE(g->gapAt(1000, 3.0)) << "where the ghost never got";
    EXPECT_EQ(ReplayGhost::markText(0.3), "落后 0.3 秒");
    EXPECT_EQ(ReplayGhost::markText(-1.25), "领先 1.3 秒");

    // Over the player's bike it fades; the mark says the gap, again each second.
    eng::Node* me = scene.createNode("player");
    me->setPosition({15, 1, 0});
    auto* mark = scene.createNode("mark")->addComponent<eng::Text>();
    g->player.reset(me);
    g->mark.reset(mark);
    clockNow = 1.5;
    engine->frame(0);
    EXPECT_FLOAT_EQ(g->currentAlpha(), g->overlapAlpha);
    EXPECT_EQ(mark->text, "领先 0.0 秒");
    me->setPosition({10, 1, 0});  // 0.5 s behind
    engine->frame(0);
    EXPECT_FLOAT_EQ(g->currentAlpha(), g->alpha) << "5 m apart: not overlapping";
    EXPECT_EQ(mark->text, "领先 0.0 秒") << "not yet a second later";
    for (int i = 0; i < 130; ++i) engine->frame(0);
    EXPECT_EQ(mark->text, "落后 0.5 秒");
}
