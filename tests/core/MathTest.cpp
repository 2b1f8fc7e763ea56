// Angles and matrices that the engine keeps or works out the short way give the numbers of the long way,
// to the bit: eulerZ() against euler().z, a node's kept inverse against a fresh one after every kind of move.
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace {

using eng::Quat;
using eng::Vec3;

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Angles, EulerZIsEulersZToTheBitAlsoNearTheTurningPoint) {
    eng::Random r(3);
    for (int i = 0; i < 20000; ++i) {
        Vec3 deg{r.range(-400.0f, 400.0f), r.range(-400.0f, 400.0f), r.range(-400.0f, 400.0f)};
        if (i % 4 == 0) deg = {0, 0, deg.z};                // the game's own: turns about z only
        if (i % 4 == 1) deg.y = 90 + r.range(-0.9f, 0.9f);  // near the turning point of the pitch
        Quat q = Quat::fromEuler(deg);
        ASSERT_TRUE(sameBits(q.eulerZ(), q.euler().z)) << deg.x << " " << deg.y << " " << deg.z;
    }
}

TEST(Transforms, AKeptInverseFollowsEveryMoveOfTheObjectAndItsParents) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    eng::Node* root = engine->scene().createNode("root");
    eng::Node* mid = engine->scene().createNode("mid", root);
    eng::Node* leaf = engine->scene().createNode("leaf", mid);
    auto fresh = [&] { return leaf->localToWorld().inverse(); };
    auto same = [&](const char* after) {
        const eng::Mat4 kept = leaf->worldToLocal();
        const eng::Mat4 want = fresh();
        EXPECT_EQ(std::memcmp(kept.m, want.m, sizeof kept.m), 0) << after;
    };
    same("nothing");
    leaf->setLocalPosition({1, 2, 0});
    same("its own move");
    root->setPosition({5, -3, 0});
    same("the root's move");
    mid->setLocalEulerAngles({0, 0, 30});
    same("a parent's turn");
    mid->setLocalScale({2, 0.5f, 1});
    same("a parent's scale");
    leaf->setParent(root, true);
    same("a new parent");
    Vec3 p = leaf->inverseTransformPoint({7, 7, 0});
    EXPECT_NEAR(leaf->transformPoint(p).x, 7, 1e-4f);
}

}  // namespace
