// The rally course generator and the level builder's rally branch: the random walk, slope runs, mirrored
// blocks, trees on the ground, reproducibility under a seed, and a missing tree template.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "level/RallyCourse.h"
#include "level/TreeSceneItem.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

// Left to right, one height per metre of the block. A vector lets tests compare two blocks with
// ==, which is exact, with no tolerance.
std::vector<float> heights(const terrainBlock& b) {
    return {b.point1.y, b.point2.y, b.point3.y, b.point4.y, b.point5.y};
}

}  // namespace

// Roughness scales the noise, so 0 flattens every height, yet the trees' draws still vary.
TEST(RallyCourse, WithoutRoughnessTheCourseIsFlatAndHasNoRuns) {
    eng::Random random(7);
    RallyCourse c = RallyCourse::generate(random, 0);
    ASSERT_EQ(c.blocks.size(), 300u);
    EXPECT_TRUE(c.runs.empty());
    std::set<int> offsets, kinds;
    for (int n = 0; n < 300; ++n) {
        const terrainBlock& b = *c.blocks[static_cast<size_t>(n)];
        for (float h : heights(b)) EXPECT_EQ(h, 0);
        EXPECT_EQ(b.minHeight, 0);
        EXPECT_EQ(b.maxHeight, 0);
        const RallyCourse::Tree& t = c.trees[static_cast<size_t>(n)];
        // Block positions and tree offsets are whole numbers, so the cast loses nothing: a tree at
        // 5 on block 5, which stands at 4, gives 1.
        offsets.insert(static_cast<int>(t.x - b.position.x));
        kinds.insert(t.kind);
        EXPECT_EQ(t.y, 0);
    }
    EXPECT_EQ(offsets, (std::set<int>{-2, -1, 0, 1})) << "trees still stand at random offsets";
    // Comparing whole sets checks both ways: no kind outside 1 to 4 turns up, and 300 blocks are
    // enough to see each of them.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 4}));
}

TEST(RallyCourse, FullRoughnessWalksWithSharedJointsAndShortStraightRuns) {
    eng::Random random(11);
    RallyCourse c = RallyCourse::generate(random, 1);
    ASSERT_EQ(c.blocks.size(), 300u);
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        const terrainBlock& b = *c.blocks[static_cast<size_t>(n)];
        EXPECT_EQ(b.number, n);
        EXPECT_EQ(b.position, Vec2(static_cast<float>(4 * n - 16), 0));
        EXPECT_EQ(b.Scale, n % 2 ? Vec2(-1, 1) : Vec2(1, 1)) << "odd blocks mirror the centre texture";
        std::vector<float> h = heights(b);
        EXPECT_EQ(b.minHeight, *std::min_element(h.begin(), h.end()));
        EXPECT_EQ(b.maxHeight, *std::max_element(h.begin(), h.end()));
        // Exact equality, because a block takes over the previous block's last height instead of
        // drawing its own; any gap here would be a step in the ground.
        if (n > 0) {
            EXPECT_EQ(b.point1.y, c.blocks[static_cast<size_t>(n - 1)]->point5.y) << "shared joint";
        }
        float dx = c.trees[static_cast<size_t>(n)].x - b.position.x;
        EXPECT_TRUE(dx == -2 || dx == -1 || dx == 0 || dx == 1) << dx;
    }
    EXPECT_EQ(c.blocks[0]->position.x, -16);
    EXPECT_EQ(c.blocks[4]->position.x, 0);

    // Runs: none before block 8, two or three blocks long, never overlapping; about 30 % of free blocks.
    ASSERT_GE(c.runs.size(), 20u);
    // The earliest block the next run may start on. It moves to the end of each run, so an overlap
    // or a run out of order fails, while a run starting right behind another passes.
    int freeFrom = RallyCourse::kFirstRunBlock;
    std::set<int> inRun;
    bool rose = false, fell = false;
    for (const RallyCourse::Run& r : c.runs) {
        SCOPED_TRACE(r.start);
        EXPECT_GE(r.start, freeFrom);
        EXPECT_TRUE(r.length == 2 || r.length == 3);
        freeFrom = r.start + r.length;
        // Angles are in degrees, and falling runs are written as angles just under 180, whose
        // tangent is negative: 170 gives a slope of about -0.18, 179 about -0.02. Rising runs go
        // up to nearly 0.58, so climbs can be much steeper than descents.
        if (r.rising) {
            rose = true;
            EXPECT_TRUE(r.angle >= 10 && r.angle < 30);
        } else {
            fell = true;
            EXPECT_TRUE(r.angle >= 170 && r.angle < 180);
        }
        // Every block of the run follows last + slope * i, with half the usual noise at most.
        float slope = std::tan(static_cast<float>(r.angle) * 0.017453292f);
        // The course may end inside a run: one of length 3 starting on block 298 has only blocks
        // 298 and 299, and without the min the loop would read past the last block.
        for (int n = r.start; n < std::min(r.start + r.length, 300); ++n) {
            inRun.insert(n);
            const terrainBlock& b = *c.blocks[static_cast<size_t>(n)];
            std::vector<float> h = heights(b);
            // Starts at 1 because h[0] is the joint taken from the block before. The points are 1
            // apart, so at 20 degrees (slope 0.364) the last one lies about 1.46 above h[0], give
            // or take 0.125.
            for (int i = 1; i < 5; ++i)
                EXPECT_NEAR(h[static_cast<size_t>(i)], h[0] + slope * i, 0.125f + 1e-5f);
        }
    }
    EXPECT_TRUE(rose && fell);
    // Outside runs the heights scatter around the previous block's last height by 0.25 at most.
    for (int n = 1; n < 300; ++n) {
        // Block 0 is left out by the loop since its first height is itself drawn, so its points
        // may lie further than 0.25 from it. The bound is the largest r times the largest draw,
        // 0.5 * 0.5, at roughness 1.
        if (inRun.count(n)) continue;
        for (float h : heights(*c.blocks[static_cast<size_t>(n)]))
            EXPECT_LE(std::fabs(h - c.blocks[static_cast<size_t>(n)]->point1.y), 0.25f + 1e-6f) << n;
    }
}

TEST(RallyCourse, DrawsInTheGivenOrder) {
    // Blocks 0 .. 7 cannot start a run: r, the heights (five for block 0, four later), the tree, its offset.
    const float sf = 0.8f;
    // Two generators with one seed give the same sequence, so replay foretells each value as long
    // as it draws in the generator's order; one draw more or less shifts everything after it.
    eng::Random random(5), replay(5);
    RallyCourse c = RallyCourse::generate(random, sf);
    float last = 0;
    for (int n = 0; n < 8; ++n) {
        SCOPED_TRACE(n);
        float r = replay.range(-0.5f, 0.5f);
        float h[5];
        // The joint of a later block draws nothing: the conditional skips the call to
        // replay.range. The product keeps its grouping, (r * sf) first, because the heights are
        // compared bit for bit below.
        for (int i = 0; i < 5; ++i)
            h[i] = i == 0 && n > 0 ? last : last + (r * sf) * replay.range(-0.5f, 0.5f);
        int t = replay.range(1, 5);
        // The upper bound is exclusive for whole numbers: d is 0 to 3, which puts the tree -2 to 1
        // from the block's position.
        int d = replay.range(0, 4);
        EXPECT_EQ(heights(*c.blocks[static_cast<size_t>(n)]), std::vector<float>(h, h + 5));
        EXPECT_EQ(c.trees[static_cast<size_t>(n)].kind, t);
        EXPECT_EQ(c.trees[static_cast<size_t>(n)].x, static_cast<float>(4 * n - 16 + d - 2));
        last = h[4];
    }
}

TEST(RallyCourse, BlockEightIsTheFirstThatCanStartARun) {
    // Replaying the draws of blocks 0 .. 7 (no run draw: r, the heights, the tree, its offset), block 8
    // draws r and then k: with roughness 1 a run starts there exactly when k < 30.
    int startedOnEight = 0, notStarted = 0;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        eng::Random random(seed), replay(seed);
        RallyCourse c = RallyCourse::generate(random, 1);
        // The values are thrown away; only the number and kind of draws matter, to bring replay to
        // where the generator stands at block 8.
        for (int n = 0; n < RallyCourse::kFirstRunBlock; ++n) {
            replay.range(-0.5f, 0.5f);
            for (int i = n == 0 ? 0 : 1; i < 5; ++i) replay.range(-0.5f, 0.5f);
            replay.range(1, 5);
            replay.range(0, 4);
        }
        replay.range(-0.5f, 0.5f);     // r of block 8
        // k is 0 to 99, so k < 30 is a 30 % chance: about 18 of the 60 seeds should start a run
        // here, well above the 5 asked for on either side.
        int k = replay.range(0, 100);  // its run draw
        // Guards the front() calls below, which are undefined on an empty list.
        ASSERT_FALSE(c.runs.empty());
        if (k < 30) {
            EXPECT_EQ(c.runs.front().start, 8);
            ++startedOnEight;
        } else {
            EXPECT_GT(c.runs.front().start, 8);
            ++notStarted;
        }
    }
    EXPECT_GT(startedOnEight, 5) << "runs that start on block 8 were seen";
    EXPECT_GT(notStarted, 5);
}

class RallyScene : public LevelTest {};

TEST_F(RallyScene, TreesStandOnTheGroundOfEveryBlockAndTheCourseRepeatsUnderASeed) {
    // Returns a pointer so that several scenes can be held and compared side by side. The
    // template's roughness is 0.7, not 0, so no roughness is drawn by chance and the seeds alone
    // can make a difference.
    auto build = [this](uint64_t seed, uint64_t gameSeed = 1) {
        // The course has its own random numbers: what else drew from the game's does not change it.
        engine().random().seed(gameSeed);
        GameData::Type = GameType::Game_Rally;
        ::scene& s = makeGame(0.7f);
        s.initFunction();
        // Has to be set before CreatScene, which builds the course.
        s.courseSeed = seed;
        s.CreatScene();
        return &s;
    };
    ::scene* a = build(42);
    for (int n = 0; n < 300; ++n) {
        SCOPED_TRACE(n);
        eng::Node* tree = a->tree(n);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->parent(), &a->node()) << "a child of the level builder";
        EXPECT_TRUE(tree->getComponent<TreeSceneItem>());
        eng::Vec3 p = tree->position();
        // The tree's height is checked against the block's own ground function at the tree's x,
        // which may be the block's left edge (offset -2) or a point inside it.
        EXPECT_FLOAT_EQ(p.y, a->block(n)->getPosFunctions({p.x, 0}).y);
    }
    ::scene* b = build(42, 2);
    ::scene* other = build(43);
    bool differs = false;
    for (int n = 0; n < 300; ++n) {
        // Same course seed, but the game's generator was seeded with 1 and 2: the heights, tree
        // places and tree names must still agree exactly.
        EXPECT_EQ(heights(*a->block(n)), heights(*b->block(n)));
        EXPECT_EQ(a->tree(n)->position(), b->tree(n)->position());
        EXPECT_EQ(a->tree(n)->name(), b->tree(n)->name());
        // One differing block is enough; single blocks of two seeds are not required to differ.
        differs = differs || heights(*a->block(n)) != heights(*other->block(n));
    }
    EXPECT_TRUE(differs);
}

TEST_F(RallyScene, RoughnessComesFromTheTemplateTheOverrideOrChance) {
    engine();
    ::scene& fixed = makeGame(0.3f);
    fixed.initFunction();
    // A template's roughness above 0 is taken as it is, while 0 in the template asks for a drawn
    // one.
    EXPECT_FLOAT_EQ(fixed.sceneFluctua, 0.3f);
    ::scene& drawn = makeGame(0);
    drawn.initFunction();
    EXPECT_GT(drawn.sceneFluctua, 0);
    EXPECT_LE(drawn.sceneFluctua, 1);
    ::scene& overridden = makeGame(0.3f);
    // An override of 0 counts as given, unlike a 0 in the template. It is set before initFunction,
    // which settles sceneFluctua.
    overridden.roughnessOverride = 0;
    overridden.initFunction();
    EXPECT_EQ(overridden.sceneFluctua, 0) << "--roughness 0: a flat course";
    ::scene& clamped = makeGame(0.3f);
    clamped.roughnessOverride = 5;
    clamped.initFunction();
    EXPECT_EQ(clamped.sceneFluctua, 1);
}

TEST_F(RallyScene, ABrokenTreeTemplateIsNamedOnceAndItsBlocksGoWithoutTrees) {
    // The JSON breaks off inside its components array, so it cannot be parsed. It is written
    // before the engine is made on this folder.
    dir().write("res/Prefabs/treePrefab/01/tree_02.json", R"({"name": "tree_02", "components": [)");
    engine(dir().path() / "res");
    GameData::Type = GameType::Game_Rally;
    ::scene& s = makeGame(1);
    s.initFunction();
    eng::log::Capture cap;
    s.CreatScene();
    std::vector<std::string> errors = cap.texts(eng::log::Level::Error);
    // About 75 of the 300 blocks pick the broken kind, yet the log holds one error, not one for
    // each block.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tree_02"), std::string::npos) << errors[0];
    int bare = 0;
    for (int n = 0; n < 300; ++n) {
        ASSERT_TRUE(s.block(n)) << "the course is still built";
        if (!s.tree(n)) {
            ++bare;
            continue;
        }
        EXPECT_NE(s.tree(n)->name(), "tree_02");
    }
    // With four kinds equally likely, about 300 / 4 = 75 blocks stay bare; the wide bounds leave
    // room for chance while showing that the other kinds still stand.
    EXPECT_GT(bare, 30);
    EXPECT_LT(bare, 120);
    EXPECT_TRUE(s.courseEnd());
}
