// The terrain edge curve: segment control heights, sample points and the exact inverse of x(t).
#include <gtest/gtest.h>

#include "level/TerrainCurve.h"

namespace {

using eng::Vec2;

// Checks the same heights as the block's collider test, but directly on the curve and without the
// quarter scale.
TEST(TerrainCurve, SegmentHeightsAtQuarterSteps) {
    struct Case {
        float y1;
        float h25, h50, h75;
    } cases[] = {
        {2, 0.59375f, 1, 1.40625f},  // a rise of 2: both inner heights in the middle
        {4, 1.75f, 2, 2.25f},
        {-2, -0.59375f, -1, -1.40625f},
        {6, 3.46875f, 3, 2.53125f},  // steep: the curve runs against the step in the middle
        {0, 0, 0, 0},
    };
    for (auto& c : cases) {
        Vec2 a{0, 0}, b{1, c.y1};
        EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.25f).y, c.h25) << "step " << c.y1;
        EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.5f).y, c.h50) << "step " << c.y1;
        EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.75f).y, c.h75) << "step " << c.y1;
    }
    EXPECT_EQ(terrain::innerHeights({0, 0}, {1, 2}), (Vec2{1, 1}));
    EXPECT_EQ(terrain::innerHeights({0, 0}, {1, 4}), (Vec2{4, 0}));
    // A falling step mirrors the rule: 4 - 4 = 0 for the first inner height and 0 + 4 = 4 for the
    // second.
    EXPECT_EQ(terrain::innerHeights({0, 4}, {1, 0}), (Vec2{0, 4}));
}

// Both inner points share the middle x, so t = 0.25 lies 0.5 * (0.421875 + 0.140625) + 0.015625 =
// 0.296875 along the segment instead of a quarter.
TEST(TerrainCurve, SamplesAreNotEvenlySpacedInX) {
    Vec2 a{-2, 0}, b{-1, 0};
    EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.25f).x, -1.703125f);
    EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.5f).x, -1.5f);
    EXPECT_FLOAT_EQ(terrain::segmentPoint(a, b, 0.75f).x, -1.296875f);
}

TEST(TerrainCurve, SolveTInvertsXOfT) {
    for (Vec2 b : {Vec2{1, 0}, Vec2{1, 3}, Vec2{2.5f, -6}}) {
        Vec2 a{-1.5f, 0.5f};
        // The bound sits slightly above 1 so that rounding in the repeated 0.05 steps does not
        // drop the end of the segment.
        for (float t = 0; t <= 1.0001f; t += 0.05f) {
            Vec2 p = terrain::segmentPoint(a, b, t);
            // Only x goes in, so the differing end heights must not affect the result.
            EXPECT_NEAR(terrain::solveT(a, b, p.x), t, 2e-4f) << "t " << t;
        }
    }
    EXPECT_NEAR(terrain::solveT({0, 0}, {1, 0}, -5), 0, 1e-6f);  // outside: clamped
    EXPECT_NEAR(terrain::solveT({0, 0}, {1, 0}, 5), 1, 1e-6f);
}

TEST(TerrainCurve, SurfacePassesThroughTheControlPointsAndTheColliderSamples) {
    std::array<Vec2, 5> p{{{-2, 0.3f}, {-1, 1.2f}, {0, -0.4f}, {1, 2.1f}, {2, 2.0f}}};
    for (auto& q : p) EXPECT_NEAR(terrain::surfaceHeight(p, q.x), q.y, 1e-5f);
    for (int k = 0; k < 4; ++k)
        for (float t : {0.25f, 0.5f, 0.75f}) {
            Vec2 s = terrain::segmentPoint(p[static_cast<size_t>(k)], p[static_cast<size_t>(k) + 1], t);
            // surfaceHeight solves for t from x, so it meets the sample itself. The block's
            // getPosFunctions takes the linear fraction as t and would give another height at the
            // same x.
            EXPECT_NEAR(terrain::surfaceHeight(p, s.x), s.y, 1e-4f) << "segment " << k << " t " << t;
        }
}

}  // namespace
