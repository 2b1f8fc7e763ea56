#include <gtest/gtest.h>

#include <algorithm>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

using eng::DebugLine2D;
using eng::Vec2;
using Kind = DebugLine2D::Kind;

bool near(Vec2 a, Vec2 b, float tol = 1e-3f) {
    return eng::distance(a, b) < tol;
}

TEST_F(PhysicsTest, DebugLinesShowCollidersJointsAndContactsWhereTheyAreSimulated) {
    ground("ground", {{-4, 0}, {0, 0}, {4, 1}});
    auto* b = ball("ball", {-2, 0.26f}, 0.25f);
    auto* crate = box("crate", {2, 3}, {1, 0.5f});
    auto* h = crate->node().addComponent<eng::HingeJoint2D>();  // hangs from the world at its centre
    auto* water = node("water", {-2, 2}, "water")->addComponent<eng::BoxCollider2D>();
    water->isTrigger = true;
    water->size = {2, 1};
    run(0.5f);
    ASSERT_TRUE(h->connected());
    std::vector<DebugLine2D> lines;
    world().debugLines(lines);
    auto count = [&](Kind k) {
        return std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.kind == k; });
    };
    auto has = [&](Kind k, Vec2 a, Vec2 bEnd) {
        return std::any_of(lines.begin(), lines.end(), [&](const DebugLine2D& l) {
            return l.kind == k && ((near(l.a, a) && near(l.b, bEnd)) || (near(l.a, bEnd) && near(l.b, a)));
        });
    };
    // The ground's two segments, and its ghost vertices carried on beyond both ends.
    EXPECT_TRUE(has(Kind::Collider, {-4, 0}, {0, 0}));
    EXPECT_TRUE(has(Kind::Collider, {0, 0}, {4, 1}));
    EXPECT_TRUE(has(Kind::Collider, {4, 1}, {8, 2}));
    // The crate's outline where it hangs, the water as a trigger.
    Vec2 c = crate->position();
    EXPECT_TRUE(has(Kind::Collider, c + Vec2{-0.5f, -0.25f}, c + Vec2{0.5f, -0.25f}));
    EXPECT_TRUE(has(Kind::Trigger, {-3, 1.5f}, {-1, 1.5f}));
    EXPECT_EQ(count(Kind::Trigger), 4);
    // The ball: a circle of strokes around its centre.
    Vec2 p = b->position();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const DebugLine2D& l) {
        return l.kind == Kind::Collider && std::abs(eng::distance(l.a, p) - 0.25f) < 1e-3f;
    }));
    // The hinge, and the ball's contact with the ground at its foot, normal up.
    EXPECT_GE(count(Kind::Joint), 1);
    auto contact = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.kind == Kind::Contact; });
    ASSERT_NE(contact, lines.end());
    EXPECT_NEAR(contact->a.x, p.x, 0.02f);
    EXPECT_NEAR(contact->a.y, 0, 0.02f);
    EXPECT_NEAR(std::abs(contact->b.y - contact->a.y), 1, 1e-3f);
    // Nothing left of a collider once it is switched off.
    water->setEnabled(false);
    world().debugLines(lines);
    EXPECT_EQ(count(Kind::Trigger), 0);
}

}  // namespace
}  // namespace physics_test
