#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>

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
    // The rally pool lays and moves pieces while the bike rides: whenever a piece comes to meet another,
    // both are built with the other's next point as the ghost vertex of their joint, and a piece that
    // leaves gives its old neighbour back the line of its own end segment.
    struct Case {
        const char* what;
        int order;
    } cases[] = {{"right laid a frame after left", 0},
                 {"left laid a frame after right", 1},
                 {"right moved into place by code", 2},
                 {"right laid inside a frame's walk", 3}};
    struct Layer : eng::Component {
        std::function<void()> lay;
        void update() override {
            if (lay) std::exchange(lay, nullptr)();
        }
    };
    for (const Case& c : cases) {
        float oy = 10.0f * static_cast<float>(c.order);
        std::vector<Vec2> left = {{-4, oy + 1}, {-2, oy + 0.5f}, {0, oy}};
        std::vector<Vec2> right = {{0, oy}, {2, oy + 1}, {4, oy + 1.5f}};
        eng::EdgeCollider2D *l = nullptr, *r = nullptr;
        if (c.order == 0 || c.order == 2 || c.order == 3) l = ground("left", left);
        if (c.order == 1 || c.order == 2) r = ground("right", right);
        if (c.order == 2) r->node().setPosition({0, 5, 0});
        run(0.05f);  // at least one physics step
        if (c.order == 0) r = ground("right", right);
        if (c.order == 1) l = ground("left", left);
        if (c.order == 2) r->node().setPosition({0, 0, 0});
        if (c.order == 3) {
            node("pool", {0, 0})->addComponent<Layer>()->lay = [&] { r = ground("right", right); };
            run(0.05f);  // at least one physics step
        }
        run(0.05f);  // at least one physics step
        ASSERT_TRUE(l && r) << c.what;
        auto lg = l->builtGhosts(), rg = r->builtGhosts();
        ASSERT_TRUE(lg && rg) << c.what;
        EXPECT_NEAR(lg->second.x, 2, 1e-4f) << c.what;  // after the left piece: the right piece's 2nd point
        EXPECT_NEAR(lg->second.y, oy + 1, 1e-4f) << c.what;
        EXPECT_NEAR(rg->first.x, -2, 1e-4f) << c.what;  // before the right piece: the left piece's 2nd point
        EXPECT_NEAR(rg->first.y, oy + 0.5f, 1e-4f) << c.what;
        EXPECT_NEAR(lg->first.x, -6, 1e-4f) << c.what;  // the open ends carry their end segment on
        EXPECT_NEAR(lg->first.y, oy + 1.5f, 1e-4f) << c.what;
        // The right piece leaves: the left one's end is open again.
        r->node().setPosition({20, 0, 0});
        run(0.05f);  // at least one physics step
        lg = l->builtGhosts();
        ASSERT_TRUE(lg) << c.what;
        EXPECT_NEAR(lg->second.x, 2, 1e-4f) << c.what;
        EXPECT_NEAR(lg->second.y, oy - 0.5f, 1e-4f) << c.what;
    }
}

}  // namespace
}  // namespace physics_test
