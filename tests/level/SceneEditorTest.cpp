// The terrain editor's row operations and its brush: the built row, the picked points and their weights,
// dragging, the shared joints, the row's ends, the 100-point limit, strokes out of order, and the trees
// hidden while the game runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "level/SceneEditor.h"
#include "level/Terrains.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

constexpr const char* kFull = "setDataInfos 数组已满，丢弃额外数据";
constexpr const char* kEmpty = "setDataInfos 为空，跳过处理";

}  // namespace

class SceneEditorTest : public LevelTest {
protected:
    SceneEditor& editor(bool withTemplate = true) {
        eng::Node* holder = world().createNode("Editor");
        auto* e = holder->addComponent<SceneEditor>();
        if (withTemplate)
            e->terrainPrefab = engine().assets().load<eng::Template>("Prefabs/terrainPrefab/terrain");
        e->editing = true;
        return *e;
    }
    float height(SceneEditor& e, int piece, int point) { return e.block(piece)->GetPoint(point).y; }
};

TEST_F(SceneEditorTest, CreateSceneBuildsTheRowOnce) {
    SceneEditor& e = editor();
    e.createScene();
    ASSERT_TRUE(e.TerrainTree);
    eng::Node& tree = *e.TerrainTree;
    EXPECT_EQ(tree.name(), "TerrainTree");
    EXPECT_EQ(tree.tag(), "EditorOnly");
    EXPECT_EQ(tree.parent(), &e.node());
    EXPECT_EQ(tree.childCount(), 300);
    struct Case {
        int piece;
        float x;
        Vec2 scale;
    };
    for (const Case& c :
         {Case{0, -16, {1, 1}}, Case{1, -12, {2, 1}}, Case{4, 0, {2, 1}}, Case{299, 1180, {2, 1}}}) {
        SCOPED_TRACE(c.piece);
        Terrains* t = e.block(c.piece);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->node().name(), "terrain_" + std::to_string(c.piece));
        EXPECT_EQ(t->node().parent(), &tree);
        EXPECT_TRUE(t->node().activeInHierarchy());
        EXPECT_FLOAT_EQ(t->node().position().x, c.x);
        EXPECT_FLOAT_EQ(t->node().position().y, 0);
        EXPECT_EQ(t->Scale, c.scale);
        auto* edge = t->node().getComponent<eng::EdgeCollider2D>();
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->points.size(), 17u);
    }
    EXPECT_EQ(e.block(300), nullptr);
    EXPECT_EQ(e.block(-1), nullptr);

    // A second call with the row present does nothing.
    eng::Node* first = e.TerrainTree.get();
    e.createScene();
    EXPECT_EQ(e.TerrainTree.get(), first);
    EXPECT_EQ(first->childCount(), 300);
}

TEST_F(SceneEditorTest, CreateSceneWithoutTemplateDoesNothing) {
    SceneEditor& e = editor(false);
    e.createScene();
    EXPECT_FALSE(e.TerrainTree);
    EXPECT_EQ(e.block(0), nullptr);
    EXPECT_EQ(e.node().childCount(), 0);
}

TEST_F(SceneEditorTest, StrokeAtTheOriginPicksThreePointsOfPiece4) {
    for (float strength : {1.0f, 0.5f, 2.0f}) {
        SCOPED_TRACE(strength);
        SceneEditor& e = editor();
        e.createScene();
        e.burshTerrainEditor({0, 0}, 4, strength, 0);
        std::vector<SetDataInfo> want{
            {4, 1, 0.4995f * strength}, {4, 2, 0.9995f * strength}, {4, 3, 0.4995f * strength}};
        std::vector<SetDataInfo> got = e.picked();
        ASSERT_EQ(got.size(), want.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].fatherNumber, want[k].fatherNumber) << k;
            EXPECT_EQ(got[k].number, want[k].number) << k;
            EXPECT_NEAR(got[k].noise, want[k].noise, 1e-6f) << k;
        }

        // One drag from y = 0 to 1 moves them by their weights; the points at x = +-2 stay.
        e.burshTerrainEditor({0, 1}, 4, strength, 1);
        EXPECT_NEAR(height(e, 4, 1), 0.4995f * strength, 1e-6f);
        EXPECT_NEAR(height(e, 4, 2), 0.9995f * strength, 1e-6f);
        EXPECT_NEAR(height(e, 4, 3), 0.4995f * strength, 1e-6f);
        EXPECT_EQ(height(e, 4, 0), 0);
        EXPECT_EQ(height(e, 4, 4), 0);
        EXPECT_EQ(height(e, 3, 4), 0);
        EXPECT_EQ(height(e, 5, 0), 0);
        // The collider follows: its middle entry is the third point at a quarter scale.
        auto* edge = e.block(4)->node().getComponent<eng::EdgeCollider2D>();
        EXPECT_NEAR(edge->points[8].y, 0.9995f * strength * 0.25f, 1e-6f);

        // Only vertical movement since the last call counts; sideways movement picks nothing new.
        e.burshTerrainEditor({30, 1}, 4, strength, 1);
        EXPECT_NEAR(height(e, 4, 2), 0.9995f * strength, 1e-6f);
        EXPECT_EQ(height(e, 11, 2), 0);
        e.burshTerrainEditor({30, 0.5f}, 4, strength, 1);
        EXPECT_NEAR(height(e, 4, 2), 0.9995f * strength * 0.5f, 1e-6f);
        e.burshTerrainEditor({0, 0}, 4, strength, 2);
        EXPECT_FALSE(e.stroking());
        EXPECT_EQ(e.strokeStart(), Vec2(0, 0));
        EXPECT_EQ(e.strokeLast(), Vec2(0, 0));
        e.clearScene();
        world().destroyImmediate(&e.node());
    }
}

TEST_F(SceneEditorTest, TheSharedJointMovesAsOne) {
    SceneEditor& e = editor();
    e.createScene();
    // x = 2 is both piece 4's last point and piece 5's first.
    e.burshTerrainEditor({2.3f, 0}, 3, 1, 0);
    std::vector<SetDataInfo> got = e.picked();
    float w4 = -1, w5 = -1;
    for (const SetDataInfo& s : got) {
        if (s.fatherNumber == 4 && s.number == 4) w4 = s.noise;
        if (s.fatherNumber == 5 && s.number == 0) w5 = s.noise;
    }
    EXPECT_GT(w4, 0);
    EXPECT_EQ(w4, w5);
    e.burshTerrainEditor({2.3f, 0.8f}, 3, 1, 1);
    e.burshTerrainEditor({2.3f, 0.8f}, 3, 1, 2);
    EXPECT_GT(height(e, 4, 4), 0);
    EXPECT_EQ(height(e, 4, 4), height(e, 5, 0));
    std::vector<Vec2> a = e.block(4)->node().getComponent<eng::EdgeCollider2D>()->worldPoints();
    std::vector<Vec2> b = e.block(5)->node().getComponent<eng::EdgeCollider2D>()->worldPoints();
    EXPECT_LT(distance(a.back(), b.front()), 1e-5f);
}

TEST_F(SceneEditorTest, TheRowsEndsBoundTheBrush) {
    SceneEditor& e = editor();
    e.createScene();
    struct Case {
        const char* what;
        Vec2 pos;
        float size;
        int lowest, highest;  // pieces picked from; -1: none picked
    };
    const Case cases[] = {
        {"past the last piece", {1178, 0}, 10, 297, 299},
        {"far past the last piece", {5000, 0}, 10, -1, -1},
        {"before the first piece", {-19, 0}, 4, 0, 0},
        {"far before the first piece", {-500, 0}, 10, -1, -1},
        {"huge numbers", {3e38f, 0}, 3e38f, -1, -1},
        {"not a number", {std::numeric_limits<float>::quiet_NaN(), 0}, 4, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        e.burshTerrainEditor(c.pos, c.size, 1, 0);
        std::vector<SetDataInfo> got = e.picked();
        if (c.lowest < 0) {
            EXPECT_TRUE(got.empty());
        } else {
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got.front().fatherNumber, c.lowest);
            EXPECT_EQ(got.back().fatherNumber, c.highest);
        }
        e.burshTerrainEditor(c.pos + Vec2{0, 1}, c.size, 1, 1);  // nothing breaks on a drag either
        e.burshTerrainEditor(c.pos, c.size, 1, 2);
    }
    EXPECT_GT(height(e, 299, 4), 0);

    // Numbers that are not numbers never reach the ground.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    e.burshTerrainEditor({0, 0}, nan, 1, 0);
    EXPECT_TRUE(e.picked().empty());
    e.burshTerrainEditor({0, 0}, 4, inf, 0);
    EXPECT_TRUE(e.picked().empty());
    e.burshTerrainEditor({0, 0}, 4, 1, 0);
    e.burshTerrainEditor({0, nan}, 4, 1, 1);
    e.burshTerrainEditor({0, inf}, 4, 1, 1);
    EXPECT_EQ(height(e, 4, 2), 0);
    e.burshTerrainEditor({0, 1}, 4, 1, 1);
    EXPECT_NEAR(height(e, 4, 2), 0.9995f, 1e-6f) << "the stroke goes on from its last real height";
    e.burshTerrainEditor({0, 1}, 4, 1, 2);
}

TEST_F(SceneEditorTest, AStrokeKeepsTheFirstHundredPoints) {
    SceneEditor& e = editor();
    e.createScene();
    eng::log::Capture cap;
    // r = 60 around x = 500 reaches the points at 440 < x < 560, of pieces 114 .. 144: two of piece 114, five
    // of each later one, so the hundredth is piece 134's third point; the rest of piece 134 and each of
    // pieces 135 .. 144 have points under the brush that are dropped, one warning for each piece.
    e.burshTerrainEditor({500, 0}, 120, 1, 0);
    std::vector<SetDataInfo> got = e.picked();
    ASSERT_EQ(got.size(), 100u);
    EXPECT_EQ(got.front().fatherNumber, 114);
    EXPECT_EQ(got.front().number, 3);
    EXPECT_EQ(got.back().fatherNumber, 134);
    EXPECT_EQ(got.back().number, 2);
    std::vector<std::string> warnings = cap.texts(eng::log::Level::Warning);
    EXPECT_EQ(warnings, std::vector<std::string>(11, kFull));
    e.burshTerrainEditor({500, 1}, 120, 1, 1);
    EXPECT_GT(height(e, 134, 2), 0);
    EXPECT_EQ(height(e, 134, 3), 0);
    EXPECT_EQ(height(e, 140, 2), 0);
}

TEST_F(SceneEditorTest, DragsOutsideAStrokeChangeNothing) {
    SceneEditor& e = editor();
    e.createScene();
    eng::log::Capture cap;
    e.burshTerrainEditor({0, 1}, 4, 1, 1);  // never begun
    e.burshTerrainEditor({0, 0}, 4, 1, 0);
    e.burshTerrainEditor({0, 0}, 4, 1, 2);
    e.burshTerrainEditor({0, 1}, 4, 1, 1);  // after its end
    e.burshTerrainEditor({0, 2}, 4, 1, 7);  // no such state
    EXPECT_EQ(cap.texts(eng::log::Level::Warning), std::vector<std::string>(2, kEmpty));
    EXPECT_EQ(height(e, 4, 2), 0);

    // A stroke that picked nothing drags silently.
    cap.clear();
    e.burshTerrainEditor({5000, 0}, 4, 1, 0);
    e.burshTerrainEditor({5000, 1}, 4, 1, 1);
    EXPECT_EQ(cap.count(eng::log::Level::Warning), 0u);
    EXPECT_EQ(e.strokeLast(), Vec2(5000, 1));
}

TEST_F(SceneEditorTest, InputTerrainAdoptsATreeWithGapsAndClearSceneRemovesIt) {
    SceneEditor& e = editor();
    auto prefab = e.terrainPrefab;
    eng::Node* tree = world().createNode("map");
    eng::Node* group = world().createNode("group", tree);
    for (int i : {0, 1, 4, 299}) {
        eng::Node* piece = prefab->instantiate(world(), i == 4 ? group : tree);
        piece->setName("terrain_" + std::to_string(i));
        piece->setPosition({4.0f * i - 16, 0, 0});
    }
    eng::Node* items = world().createNode("items");
    e.ItemTree = items;
    e.inputTerrain();
    EXPECT_EQ(items->tag(), "EditorOnly");
    EXPECT_EQ(e.block(0), nullptr) << "no TerrainTree yet";

    e.TerrainTree = tree;
    e.inputTerrain();
    for (int i : {0, 1, 4, 299}) EXPECT_TRUE(e.block(i)) << i;
    for (int i : {2, 3, 5, 298}) EXPECT_EQ(e.block(i), nullptr) << i;
    EXPECT_EQ(e.block(4)->node().parent(), group);

    // The brush skips the gaps: pieces 3 and 5 are missing around piece 4.
    e.burshTerrainEditor({0, 0}, 10, 1, 0);
    for (const SetDataInfo& s : e.picked()) EXPECT_EQ(s.fatherNumber, 4);
    e.burshTerrainEditor({0, 1}, 10, 1, 1);
    e.burshTerrainEditor({0, 1}, 10, 1, 2);
    EXPECT_GT(height(e, 4, 2), 0.5f);

    Terrains* p4 = e.block(4);
    eng::Ref<eng::Node> gone = &p4->node();
    e.clearScene();
    EXPECT_FALSE(e.TerrainTree);
    EXPECT_FALSE(gone);
    EXPECT_EQ(world().find("map"), nullptr);
    for (int i : {0, 1, 4, 299}) EXPECT_EQ(e.block(i), nullptr) << i;
    EXPECT_TRUE(e.ItemTree) << "the item tree is not the row";
    e.clearScene();  // twice is harmless
}

TEST_F(SceneEditorTest, TheTreesHideWhileTheGameRuns) {
    SceneEditor& e = editor();
    e.createScene();
    e.ItemTree = world().createNode("items");
    frames(1);
    EXPECT_TRUE(e.TerrainTree->activeSelf());
    EXPECT_TRUE(e.ItemTree->activeSelf());
    e.editing = false;
    frames(1);
    EXPECT_FALSE(e.TerrainTree->activeSelf());
    EXPECT_FALSE(e.ItemTree->activeSelf());
    EXPECT_FALSE(e.block(4)->node().activeInHierarchy());
    // A tree switched back on by someone else is hidden again on the next frame.
    e.ItemTree->setActive(true);
    frames(1);
    EXPECT_FALSE(e.ItemTree->activeSelf());
    e.editing = true;
    frames(1);
    EXPECT_TRUE(e.TerrainTree->activeSelf());
    EXPECT_TRUE(e.ItemTree->activeSelf());
}
