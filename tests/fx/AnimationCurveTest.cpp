// Curve evaluation and the template form of a curve.
#include <gtest/gtest.h>

#include "engine/fx/AnimationCurve.h"

namespace {

using eng::AnimationCurve;
using eng::Keyframe;

TEST(AnimationCurve, HermiteBetweenKeysAndClampedOutside) {
    // value 0 with slope 0 at t 0 to value 1 with slope 0 at t 2: smoothstep over [0, 2].
    AnimationCurve flat({{0, 0, 0, 0}, {2, 1, 0, 0}});
    // with tangents: 0 -> 1 over [0, 1], leaving at slope 2 and arriving at slope -1.
    AnimationCurve steep({{0, 0, 0, 2}, {1, 1, -1, 0}});
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    };
    const Case cases[] = {
        {&flat, -5, 0},
        {&flat, 0, 0},
        {&flat, 0.5f, 0.15625f},
        {&flat, 1, 0.5f},
        {&flat, 1.5f, 0.84375f},
        {&flat, 2, 1},
        {&flat, 9, 1},
        // h00*0 + h10*2 + h01*1 + h11*(-1) at s = 0.5: 0.125*2 + 0.5 + 0.125 = 0.875
        {&steep, 0.5f, 0.875f},
        // at s = 0.25: h10 = 0.140625, h01 = 0.15625, h11 = -0.046875 -> 0.28125 + 0.15625 + 0.046875
        {&steep, 0.25f, 0.484375f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve->evaluate(c.t), c.expected, 1e-6) << "t = " << c.t;
}

TEST(AnimationCurve, PicksTheSegmentAmongSeveralKeys) {
    AnimationCurve c = AnimationCurve::linear(0, 0, 1, 10);
    c.addKey({3, 10, 0, 0});
    c.addKey({2, 20, 0, 0});  // inserted between, keys stay in time order
    ASSERT_EQ(c.keys().size(), 4u);
    EXPECT_FLOAT_EQ(c.keys()[2].time, 2);
    EXPECT_NEAR(c.evaluate(0.5f), 5, 1e-5);
    EXPECT_NEAR(c.evaluate(2), 20, 1e-5);
    EXPECT_NEAR(c.evaluate(2.5f), 15, 1e-5);  // flat tangents: half-way at the middle
    EXPECT_EQ(AnimationCurve().evaluate(1), 0);
    EXPECT_EQ(AnimationCurve::constant(0.7f).evaluate(-3), 0.7f);
}

TEST(AnimationCurve, TemplateFormRoundTripsAndRejectsBadKeys) {
    auto j = eng::Json::parse(R"({"keys": [[0, 0.3, 0, 1.2], [0.7, 1, 0, 0], [1, 0.8, -0.6, 0], [1.5, 2]]})");
    ASSERT_TRUE(j);
    AnimationCurve c;
    eng::LoadContext ctx;
    ASSERT_TRUE(eng::Codec<AnimationCurve>::load(*j, c, ctx));
    ASSERT_EQ(c.keys().size(), 4u);
    EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 1.2f);
    EXPECT_FLOAT_EQ(c.keys()[3].value, 2);
    EXPECT_FLOAT_EQ(c.evaluate(0), 0.3f);
    eng::SaveContext sc;
    AnimationCurve back;
    ASSERT_TRUE(eng::Codec<AnimationCurve>::load(eng::Codec<AnimationCurve>::save(c, sc), back, ctx));
    EXPECT_NEAR(back.evaluate(0.35f), c.evaluate(0.35f), 1e-6);

    for (const char* bad : {R"([[0, 1]])", R"({"keys": [[0]]})", R"({"keys": [[0, "a"]]})"}) {
        eng::LoadContext bc;
        AnimationCurve out;
        EXPECT_FALSE(eng::Codec<AnimationCurve>::load(*eng::Json::parse(bad), out, bc)) << bad;
    }
}

}  // namespace
