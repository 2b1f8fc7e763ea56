// The terrain block's curve, collider polyline and height query, and the terrain piece that shows a block.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "LevelFixture.h"
#include "engine/core/Template.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawShapes.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "level/TerrainCurve.h"
#include "level/Terrains.h"
#include "level/terrainBlock.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

// Builds a block from five control heights, which sit at block x -2, -1, 0, 1 and 2. The piece
// number, position and scale default to neutral values, so a test names only what it checks.
terrainBlock block(float h1, float h2, float h3, float h4, float h5, Vec2 pos = {0, 0}, Vec2 scale = {1, 1},
                   int number = 0) {
    // The lowest and highest control heights are handed over as the block's height range;
    // SetDataSharesTheBlocksPolylineAndCopiesItsValues later expects them in minHeight, maxHeight
    // and _MinHeight.
    float lo = std::min({h1, h2, h3, h4, h5}), hi = std::max({h1, h2, h3, h4, h5});
    return terrainBlock(scale, pos, number, h1, h2, h3, h4, h5, lo, hi);
}

}  // namespace

// The expected heights fit a cubic Bezier whose first inner height lies a quarter of the squared
// step from the start, in the step's direction, and whose second lies equally far back from the
// end. For a step of 6 that gives 9 and -3, so t = 0.25 yields 0.421875 * 9 - 0.140625 * 3 +
// 0.015625 * 6 = 3.46875, above the value at t = 0.5.
TEST(TerrainBlock, SegmentCurveCrossesItsInnerHeightsForLargeSteps) {
    // The first segment of a block runs from (-2, 0) to (-1, to); collider entries 1 .. 3 are its samples at
    // t = 0.25, 0.5, 0.75, a quarter of block coordinates.
    struct Case {
        float to;
        float y[3];
    } cases[] = {{2, {0.59375f, 1, 1.40625f}},
                 {4, {1.75f, 2, 2.25f}},
                 {-2, {-0.59375f, -1, -1.40625f}},
                 {6, {3.46875f, 3, 2.53125f}}};
    const float x[3] = {-1.703125f, -1.5f, -1.296875f};  // not evenly spaced: inner points at the middle x
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Only the first segment has a step; the other four heights are equal, so the rest of the
        // block is flat and cannot disturb entries 1 to 3.
        terrainBlock b = block(0, c.to, c.to, c.to, c.to);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ((*b.point)[static_cast<size_t>(k + 1)].x, x[k] * 0.25f);
            EXPECT_FLOAT_EQ((*b.point)[static_cast<size_t>(k + 1)].y, c.y[k] * 0.25f);
        }
    }
}

// Four segments of four steps plus the closing point make 17 entries. Control point i therefore
// sits at entry 4 * i, with three curve samples between neighbours.
TEST(TerrainBlock, ColliderHas17PointsThroughTheControlPoints) {
    terrainBlock b = block(0.4f, -1, 2, 2.5f, 0);
    ASSERT_EQ(b.point->size(), 17u);
    const float h[5] = {0.4f, -1, 2, 2.5f, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ((*b.point)[static_cast<size_t>(4 * i)].x, (static_cast<float>(i) - 2) * 0.25f);
        EXPECT_FLOAT_EQ((*b.point)[static_cast<size_t>(4 * i)].y, h[i] * 0.25f);
    }
    // Strictly rising x means no two neighbouring entries coincide and the polyline never folds
    // back.
    for (size_t i = 1; i < 17; ++i) EXPECT_LT((*b.point)[i - 1].x, (*b.point)[i].x) << i;

    // With no step the curve stays level, so every entry is 1.2 * 0.25 = 0.3.
    terrainBlock level = block(1.2f, 1.2f, 1.2f, 1.2f, 1.2f, {40, 0});
    for (const Vec2& p : *level.point) EXPECT_FLOAT_EQ(p.y, 0.3f);
    // The block stands at x = 40, yet the entry is -1.703125 * 0.25: the polyline is local to the
    // block and leaves its position out.
    EXPECT_FLOAT_EQ((*level.point)[1].x, -0.42578125f);
    // The query, in contrast, takes world x, here from 38 to 42 with both ends included, and
    // returns an unscaled height. The y passed in has no influence.
    for (float x : {38.0f, 39.3f, 40.0f, 41.7f, 42.0f})
        EXPECT_FLOAT_EQ(level.getPosFunctions({x, 5}).y, 1.2f);
}

TEST(TerrainBlock, HeightQueryUsesTheLinearFractionAcrossTheSegment) {
    terrainBlock b = block(1, 2, 0.5f, -1, 3, {8, 0});
    struct Case {
        float lx;
        Vec2 expected;
    } cases[] = {
        {-2, {6, 1}},
        {-1, {7, 2}},  // the end of the first segment, from the first segment
        {0, {8, 0.5f}},
        {2, {10, 3}},
        {2.5f, {0, 0}},
        {-2.5f, {0, 0}},
        // t = 0.25 of the rising step 1 -> 2 (inner heights 1.25 and 1.75), although the curve's own x there
        // is -1.703125: the query does not solve x(t)
        {-1.75f, {6.25f, 1.2265625f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lx);
        // The block stands at x = 8, so lx becomes a world x. An answer inside the block repeats
        // that x, while one outside is (0, 0), which a caller can't tell from a real point at the
        // origin by value alone.
        Vec2 got = b.getPosFunctions({8 + c.lx, 123});
        EXPECT_FLOAT_EQ(got.x, c.expected.x);
        EXPECT_FLOAT_EQ(got.y, c.expected.y);
    }
}

class TerrainPiece : public LevelTest {
protected:
    Terrains& piece(Vec2 at = {0, 0}) {
        eng::Node* n = world().createNode("piece");
        // The collider polyline is stored at a quarter of block coordinates, so a node scale of 4
        // brings it back to one block unit per world unit.
        n->setLocalScale({4, 4, 1});
        n->setPosition({at.x, at.y, 0});
        n->addComponent<eng::SpriteRenderer>();
        auto* t = n->addComponent<Terrains>();
        t->point1 = {-2, 0};
        t->point2 = {-1, 0.5f};
        t->point3 = {0, 1};
        t->point4 = {1, 0.5f};
        t->point5 = {2, 0};
        return *t;
    }
    // Reads back what the piece has handed to its renderer, which is how these tests see the
    // shader values without drawing.
    static eng::MaterialPropertyBlock shaderValues(const Terrains& t) {
        eng::MaterialPropertyBlock b;
        t.node().getComponent<eng::SpriteRenderer>()->getPropertyBlock(b);
        return b;
    }
};

TEST_F(TerrainPiece, AdjustPointMovesOnlyTheCollidersEntriesAroundThatPoint) {
    Terrains& t = piece();
    t.UpdataCollider();
    // This has to be a copy taken before the adjustment, because the piece's own list may change
    // underneath a reference.
    std::vector<Vec2> before = *t.pointList();
    t.AdjustPoint(2, 0.5f);
    EXPECT_FLOAT_EQ(t.point3.y, 1.5f);
    const std::vector<Vec2>& after = *t.pointList();
    for (size_t i = 0; i < 17; ++i) {
        // The third control point is entry 8. Its two segments cover entries 4 to 12, but 4 and 12
        // are the neighbouring control points and keep their place, which leaves 5 to 11 to move.
        if (i >= 5 && i <= 11)
            EXPECT_NE(after[i].y, before[i].y) << i;
        else
            EXPECT_EQ(after[i], before[i]) << i;
    }
    EXPECT_FLOAT_EQ(after[8].y, 1.5f * 0.25f);
    auto* edge = t.node().getComponent<eng::EdgeCollider2D>();
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->points, after);
    // The shader receives the height in block units, 1.5, where the collider holds 0.375.
    EXPECT_FLOAT_EQ(shaderValues(t).getVector("_point3").y, 1.5f);

    // A number outside 0 .. 4 moves nothing but still rebuilds collider and shader values.
    Terrains& fresh = piece({20, 0});
    // This piece has had no refresh yet, so the collider found below can only come from this call.
    fresh.AdjustPoint(7, 1);
    EXPECT_FLOAT_EQ(fresh.point3.y, 1);
    ASSERT_TRUE(fresh.node().getComponent<eng::EdgeCollider2D>());
    EXPECT_EQ(fresh.node().getComponent<eng::EdgeCollider2D>()->points.size(), 17u);
    EXPECT_TRUE(shaderValues(fresh).has("_MaxHeight"));
}

TEST_F(TerrainPiece, PointAccessAndTheQueryFromThePiecesWorldX) {
    Terrains& t = piece({12, 0});
    EXPECT_EQ(t.GetPoint(2), Vec2(0, 1));
    EXPECT_EQ(t.GetPoint(-1), Vec2(0, 0));
    EXPECT_EQ(t.GetPoint(5), Vec2(0, 0));
    // Only heights are passed; each point keeps its x, so the fifth becomes (2, 5).
    t.setPoint(1, 2, 3, 4, 5);
    EXPECT_EQ(t.GetPoint(4), Vec2(2, 5));
    EXPECT_FALSE(t.node().getComponent<eng::EdgeCollider2D>()) << "setPoint refreshes nothing";
    // The node's x is subtracted first: world 12 is block x 0, the third height, and 11 is -1, the
    // second. World 15 would be block x 3, past the end.
    EXPECT_FLOAT_EQ(t.getPosFunctions({12, 0}).y, 3);
    EXPECT_FLOAT_EQ(t.getPosFunctions({11, 0}).y, 2);
    EXPECT_EQ(t.getPosFunctions({15, 0}), Vec2(0, 0));
}

TEST_F(TerrainPiece, SetDataSharesTheBlocksPolylineAndCopiesItsValues) {
    Terrains& t = piece();
    // The mirrored scale, the position and the number all differ from a fresh piece's values, so
    // each one shows that it was copied.
    terrainBlock b = block(0.2f, 0.6f, 1.4f, 0.9f, 0.1f, {36, 0}, {-1, 1}, 13);
    auto grass = eng::Texture::solid(2, 2, {0, 1, 0, 1});
    t.setData(b, grass, nullptr, nullptr);
    EXPECT_EQ(t.Number, 13);
    EXPECT_EQ(t.node().position(), eng::Vec3(36, 0, 0));
    EXPECT_EQ(t.points(), b.points());
    EXPECT_EQ(t.Scale, Vec2(-1, 1));
    EXPECT_FLOAT_EQ(t.minHeight, 0.1f);
    EXPECT_FLOAT_EQ(t.maxHeight, 1.4f);
    EXPECT_EQ(t.pointList().get(), b.point.get()) << "the block's own list, not a copy";
    auto* edge = t.node().getComponent<eng::EdgeCollider2D>();
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->points, *b.point);
    eng::MaterialPropertyBlock v = shaderValues(t);
    // The block's scale fills the first two components of the tiling vector, so the mirroring
    // reaches the texture.
    EXPECT_EQ(v.getVector("_Texture2DCenter_ST"), eng::Vec4(-1, 1, 1, 1));
    EXPECT_EQ(v.getVector("_point2"), eng::Vec4(-1, 0.6f, 0, 0));
    EXPECT_EQ(v.getTexture("_Texture2DUp"), grass);
    EXPECT_FLOAT_EQ(v.getFloat("_MinHeight"), 0.1f);

    // The editing variant copies the values but leaves collider and shader alone.
    Terrains& edited = piece({80, 0});
    edited.setEditData(b, nullptr, nullptr, nullptr);
    EXPECT_EQ(edited.Number, 13);
    EXPECT_FALSE(edited.node().getComponent<eng::EdgeCollider2D>());
    EXPECT_FALSE(edited.node().getComponent<eng::SpriteRenderer>()->hasPropertyBlock());
}

TEST_F(TerrainPiece, TheTemplatePieceDrawsItsGroundOnItsCollider) {
    auto tmpl = engine().assets().load<eng::Template>("Prefabs/terrainPrefab/terrain");
    ASSERT_TRUE(tmpl);
    eng::Node* n = tmpl->instantiate(world());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->localScale(), eng::Vec3(4, 4, 1));
    EXPECT_EQ(engine().layers().name(n->layer()), "地形");
    auto* t = n->getComponent<Terrains>();
    ASSERT_TRUE(t);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(t->GetPoint(i).x, static_cast<float>(i - 2));
    auto* edge = n->getComponent<eng::EdgeCollider2D>();
    ASSERT_TRUE(edge && edge->material());
    EXPECT_EQ(edge->material()->name(), "草地");
    auto* r = n->getComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial);

    // A rough block: the shader's curve (solved for x) and the collider's polyline part by millimetres.
    n->setPosition({100, 0, 0});
    t->setPoint(0, 0.9f, -0.4f, 1.6f, 1.0f);
    // setPoint refreshes nothing by itself, so without this call the collider would not follow the
    // new heights.
    t->UpdataCollider();
    std::vector<Vec2> world = edge->worldPoints();
    ASSERT_EQ(world.size(), 17u);
    for (size_t i = 0; i + 1 < world.size(); ++i) {
        // Checks along each straight stretch as well as at its start, since the chord leaves the
        // curve between entries. A fraction of 1 is left out because it is the next stretch's
        // start.
        for (float f : {0.0f, 0.25f, 0.5f, 0.75f}) {
            Vec2 p = world[i] + (world[i + 1] - world[i]) * f;
            float drawn = terrain::surfaceHeight(t->points(), p.x - 100);
            EXPECT_NEAR(p.y, drawn, 0.03f) << "x " << p.x;
        }
    }
}

TEST_F(TerrainPiece, TheTemplatePieceIsDrawnAsGroundAndColumnsUpToItsBlades) {
    auto tmpl = engine().assets().load<eng::Template>("Prefabs/terrainPrefab/terrain");
    ASSERT_TRUE(tmpl);
    eng::Node* n = tmpl->instantiate(world());
    ASSERT_TRUE(n);
    n->setPosition({100, 0, 0});
    auto* t = n->getComponent<Terrains>();
    ASSERT_TRUE(t);
    t->setPoint(0, 0.9f, -0.4f, 1.6f, 1.0f);
    frames(1);  // the piece hands its points to its renderer when it starts
    auto* r = n->getComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial && r->sharedMaterial->shader());
    // The game's terrain shader names the shape this folder registers.
    ASSERT_NE(eng::DrawShapes::instance().find("terrain"), nullptr);
    EXPECT_EQ(r->sharedMaterial->shader()->shape(), eng::DrawShapes::instance().find("terrain"));

    auto* cam = world().createNode("cam")->addComponent<eng::Camera>();
    eng::DrawList list;
    r->draw(list, *cam);
    // The first item is the ground quad, and the columns follow from left to right; the loop below
    // relies on that order.
    ASSERT_GT(list.size(), 4u);  // the ground and a column per stretch of the collider line
    const eng::ShaderParams::Value* height = list.items()[0].state.param("_Height");
    ASSERT_TRUE(height && std::holds_alternative<float>(*height));
    const float blades = std::get<float>(*height);
    // Scale 4: block units are world units, block x 0 at world x 100.
    auto quad = [&](size_t i) { return &list.vertices()[list.items()[i].firstVertex]; };
    // The lowest edge height is found by scanning the curve in steps of 0.01, so it is a close
    // sample rather than an exact minimum.
    float lowest = INFINITY;
    for (float x = -2; x <= 2; x += 0.01f) lowest = std::min(lowest, terrain::surfaceHeight(t->points(), x));
    const eng::Vertex* ground = quad(0);
    EXPECT_FLOAT_EQ(ground[0].x, 98);
    EXPECT_FLOAT_EQ(ground[1].x, 102);
    EXPECT_LT(ground[0].y, lowest - 50);  // solid far down
    EXPECT_LE(ground[3].y, lowest);       // and never above the edge
    // Carries the right edge of the previous column. Starting at 98 and ending at 102, it proves
    // that the columns cover the whole piece without gaps or overlaps.
    float from = 98;
    for (size_t i = 1; i < list.size(); ++i) {
        const eng::Vertex* col = quad(i);
        EXPECT_FLOAT_EQ(col[0].x, from) << "column " << i << " leaves a gap";
        EXPECT_FLOAT_EQ(col[0].y, ground[3].y) << "column " << i << " does not stand on the ground";
        from = col[1].x;
        // Each top corner clears the edge and its blades, with a margin of a few cm at most.
        for (int k : {2, 3}) {
            // Corners 2 and 3 are the top ones. The curve is asked in block x, hence the
            // subtraction of the node's 100.
            const float edge = terrain::surfaceHeight(t->points(), col[k].x - 100);
            EXPECT_GE(col[k].y, edge + blades) << "column " << i;
            EXPECT_LE(col[k].y, edge + blades + 0.2f) << "column " << i;
        }
    }
    EXPECT_FLOAT_EQ(from, 102);
}
