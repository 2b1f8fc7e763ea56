#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using eng::Vec2;

TEST_F(PhysicsTest, GroundMovedOrRebuiltByCodeReportsNoNewCollision) {
    // The rally pool moves its terrain pieces by code while things rest or roll on them: a contact that goes
    // on is no new collision, however the ground under it was rebuilt.
    auto* left = ground("left", {{-6, 0}, {0, 0}});
    auto* right = ground("right", {{0, 0}, {6, 0}});
    auto* crate = box("crate", {-2, 0.3f}, {0.5f, 0.5f});
    auto* probe = crate->node().addComponent<Probe>();
    auto* groundProbe = left->node().addComponent<Probe>();
    run(1);
    ASSERT_EQ(probe->collisions.size(), 1u);
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"the ground moves up 0.1 mm",
         [&] {
             left->node().setPosition({0, 1e-4f, 0});
         }},
        {"its neighbour moves",
         [&] {
             right->node().setPosition({0, 1e-4f, 0});
         }},
        {"rebuild()", [&] { left->rebuild(); }},
        {"the same points again", [&] { left->setPoints(left->points); }},
        {"a new piece beside it",
         [&] {
             ground("far", {{-12, 1e-4f}, {-6, 1e-4f}});
         }},
        {"the crate's own collider is rebuilt",
         [&] { crate->node().getComponent<eng::BoxCollider2D>()->rebuild(); }},
        {"the crate's body is switched off and on in one frame",
         [&] {
             crate->setEnabled(false);
             crate->setEnabled(true);
         }},
    };
    for (const Case& c : cases) {
        c.act();
        run(0.5f);
        EXPECT_EQ(probe->collisions.size(), 1u) << c.what;
        EXPECT_EQ(groundProbe->collisions.size(), 1u) << c.what;
    }
    EXPECT_NEAR(crate->position().y, 0.25f, 0.02f);
    // A real new contact is still reported: the crate is lifted and falls back.
    crate->node().setPosition({-2, 1.5f, 0});
    run(1.5f);
    EXPECT_EQ(probe->collisions.size(), 2u);
    EXPECT_EQ(groundProbe->collisions.size(), 2u);
}

TEST_F(PhysicsTest, BallRollingOverPiecesMovedByCodeHearsWhatItWouldOnStillGround) {
    // Like the rally pool: pieces are nudged by code every few frames while a ball rolls over them. Each
    // piece it rolls onto is a new collision; the nudges add none.
    Probe* probes[2];
    eng::RigidBody2D* balls[2];
    std::vector<eng::EdgeCollider2D*> nudged;
    for (int lane = 0; lane < 2; ++lane) {
        float y = 10.0f * static_cast<float>(lane);
        for (int i = 0; i < 4; ++i) {
            float x = -4 + 4.0f * static_cast<float>(i);
            auto* piece = ground("piece", {{x, y}, {x + 4, y}});
            if (lane == 1) nudged.push_back(piece);
        }
        balls[lane] = ball("wheel", {-3, y + 0.26f}, 0.25f);
        balls[lane]->setVelocity({4, 0});
        balls[lane]->setAngularVelocity(-4 / 0.25f * eng::kRad2Deg);  // rolling, not sliding
        probes[lane] = balls[lane]->node().addComponent<Probe>();
    }
    for (int f = 0; f < 150; ++f) {
        if (f % 10 == 0)
            for (auto* p : nudged) p->node().setPosition({0, (f % 20 == 0 ? 1e-4f : 0.0f), 0});
        engine_.frame(0);
    }
    EXPECT_GT(balls[1]->position().x, 6);
    EXPECT_GE(probes[0]->collisions.size(), 3u);  // the first piece and those it rolled onto
    EXPECT_EQ(probes[1]->collisions.size(), probes[0]->collisions.size());
}

TEST_F(PhysicsTest, EventsQueuedForAColliderSwitchedOffEarlierInTheDispatchAreDropped) {
    // Both wheels enter the finish flag in the same step; the flag pays once and switches itself off.
    struct Flag : eng::Component {
        int* paid = nullptr;
        int how = 0;
        void onTriggerEnter(const eng::Trigger2D&) override {
            ++*paid;
            if (how == 0) getComponent<eng::BoxCollider2D>()->setEnabled(false);
            if (how == 1) node().setActive(false);
            if (how == 2) scene().destroy(&node());
        }
    };
    const char* hows[] = {"collider disabled", "object deactivated", "object destroyed"};
    for (int how = 0; how < 3; ++how) {
        float x = 10.0f * static_cast<float>(how);
        int paid = 0;
        auto* flag = node("flag", {x, 0.5f});
        flag->addComponent<eng::BoxCollider2D>()->isTrigger = true;
        auto* f = flag->addComponent<Flag>();
        f->paid = &paid;
        f->how = how;
        Probe* wheels[2];
        for (int i = 0; i < 2; ++i) {
            auto* w = ball(i == 0 ? "rear" : "front", {x + (i == 0 ? -0.3f : 0.3f), 1.5f}, 0.25f);
            w->gravityScale = 0;
            w->setVelocity({0, -2});
            wheels[i] = w->node().addComponent<Probe>();
        }
        run(1);
        EXPECT_EQ(paid, 1) << hows[how];
        EXPECT_LE(wheels[0]->triggers.size() + wheels[1]->triggers.size(), 1u) << hows[how];
    }
}

TEST_F(PhysicsTest, LandingOnTheSharedVertexOfOneChainIsOneCollision) {
    struct Case {
        const char* what;
        std::vector<Vec2> chain;
        bool isBox;
        bool twoSided;
    } cases[] = {
        {"ball on a flat joint", {{-5, 0}, {0, 0}, {5, 0}}, false, false},
        {"box across a flat joint", {{-5, 0}, {0, 0}, {5, 0}}, true, false},
        {"ball into a valley", {{-3, 1}, {0, 0}, {3, 1}}, false, false},
        {"box into a valley", {{-3, 1}, {0, 0}, {3, 1}}, true, false},
        {"box onto a crest", {{-3, -1}, {0, 0}, {3, -1}}, true, false},
        {"ball onto a bend", {{-3, 0}, {0, 0}, {3, 0.5f}}, false, false},
        {"ball into a two-sided valley", {{-3, 1}, {0, 0}, {3, 1}}, false, true},
        {"box across a two-sided joint", {{-5, 0}, {0, 0}, {5, 0}}, true, true},
    };
    float y = 0;
    for (const Case& c : cases) {
        std::vector<Vec2> pts = c.chain;
        for (auto& p : pts) p.y += y;
        auto* g = ground("ground", pts);
        g->twoSided = c.twoSided;
        g->rebuild();
        auto* b = c.isBox ? box("body", {0, y + 2}, {0.5f, 0.5f}) : ball("body", {0, y + 2}, 0.25f);
        auto* probe = b->node().addComponent<Probe>();
        run(3);
        EXPECT_EQ(probe->collisions.size(), 1u) << c.what;
        EXPECT_LT(b->position().y, y + 0.5f) << c.what << ": it landed";
        y += 20;
    }
}

TEST_F(PhysicsTest, TerrainPieceLaidAfterItsNeighbourGivesItTheRealGhostVertex) {
    // A crest split into two pieces, laid one after the other (the rally pool lays pieces while the bike
    // rides), must roll like the same crest made of one chain.
    struct Case {
        const char* what;
        int order;  // 0: left then right, 1: right then left, 2: right moved into place by code
    } cases[] = {{"right laid a frame after left", 0},
                 {"left laid a frame after right", 1},
                 {"right moved into place", 2}};
    for (const Case& c : cases) {
        float oy = 40.0f * static_cast<float>(c.order);
        std::vector<Vec2> left = {{-6, -1.2f}, {-4, -0.8f}, {-2, -0.4f}, {0, 0}};
        std::vector<Vec2> right = {{0, 0}, {2, -0.4f}, {4, -0.8f}, {6, -1.2f}};
        std::vector<Vec2> whole = left;
        whole.insert(whole.end(), right.begin() + 1, right.end());
        for (auto& p : whole) p.y += oy - 10;
        for (auto& p : left) p.y += oy;
        for (auto& p : right) p.y += oy;
        ground("whole", whole);
        if (c.order == 0) {
            ground("left", left);
            engine_.frame(0);
            ground("right", right);
        } else if (c.order == 1) {
            ground("right", right);
            engine_.frame(0);
            ground("left", left);
        } else {
            ground("left", left);
            auto* r = ground("right", right);
            r->node().setPosition({0, 5, 0});
            engine_.frame(0);
            r->node().setPosition({0, 0, 0});
        }
        eng::RigidBody2D* balls[2] = {ball("reference", {-1.5f, oy - 10.3f + 0.26f}, 0.25f),
                                      ball("ball", {-1.5f, oy - 0.3f + 0.26f}, 0.25f)};
        for (auto* b : balls) {
            b->setVelocity({4, 0.8f});
            b->setAngularVelocity(-4 / 0.25f * eng::kRad2Deg);
        }
        float worst = 0;
        for (int i = 0; i < 45; ++i) {
            engine_.frame(0);
            worst = std::max(worst, std::abs(balls[1]->velocity().y - balls[0]->velocity().y));
        }
        EXPECT_GT(balls[1]->position().x, 0.8f) << c.what;
        EXPECT_LT(worst, 0.01f) << c.what;  // m/s: the joint is felt no more than the inside of one chain
    }
}

}  // namespace
}  // namespace physics_test
