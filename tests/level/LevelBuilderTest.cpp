// The level builder: the pool, the stepwise map loader, spawn points in both modes, the rally streaming and
// pool reset, and clearing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "LevelFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "level/EndFlag.h"
#include "level/Terrains.h"
#include "level/terrainBlock.h"

using eng::Vec2;
using level_test::LevelTest;

namespace {

/// A small map: pieces 0 .. 2 and 5 (3 has no Terrains, 4 is missing), nested at different depths.
std::string smallMap() {
    auto piece = [](int i, float h) {
        return R"({"name": "terrain_)" + std::to_string(i) + R"(", "layer": "地形", "position": [)" +
               std::to_string(4 * i - 16) + R"(, 0, 0], "scale": [4, 4, 1], "components": [
                 {"type": "SpriteRenderer"}, {"type": "EdgeCollider2D"},
                 {"type": "Terrains", "point1": [-2, )" +
               std::to_string(h) + R"(], "point2": [-1, )" + std::to_string(h) + R"(], "point3": [0, )" +
               std::to_string(h) + R"(], "point4": [1, )" + std::to_string(h) + R"(], "point5": [2, )" +
               std::to_string(h) + R"(]}]})";
    };
    return R"({"name": "Small", "children": [)" + piece(0, 0) + "," + piece(1, 0) +
           R"(, {"name": "group", "children": [)" + piece(2, 0) + R"(, {"name": "deeper", "children": [)" +
           piece(5, 0) + R"(]}]}, {"name": "terrain_3"}]})";
}

}  // namespace

class MapLoader : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        dir().write("res/Prefabs/MapTree/Small.json", smallMap());
        dir().write("res/Prefabs/MapTree/SmallItem.json", R"({"name": "SmallItem", "tag": "EditorOnly"})");
        engine(dir().path() / "res");
        GameData::MapName = "Small";
    }
};

TEST_F(MapLoader, BuildsOnePiecePerFrameDrivingTheBarThenReportsLoaded) {
    ::scene& s = makeGame();
    s.initFunction();
    GameControl::SetGameState(GameState::IN_GAME_LOAD);
    eng::log::Capture cap;
    s.CreatScene();
    EXPECT_TRUE(progressBar().activeSelf());
    EXPECT_TRUE(cap.contains("路径Prefabs/MapTree/Small"));
    EXPECT_TRUE(cap.contains("路径Prefabs/MapTree/SmallItem"));
    auto* slider = progressBar().getComponent<eng::Slider>();
    std::vector<float> values;
    int framesToLoaded = 0;
    while (GameControl::GetState() != GameState::IN_GAME_LOAD_OK && framesToLoaded < 1000) {
        frames(1);
        values.push_back(slider->value);
        ++framesToLoaded;
    }
    ASSERT_EQ(GameControl::GetState(), GameState::IN_GAME_LOAD_OK);
    EXPECT_GE(framesToLoaded, 300) << "one piece per frame, whatever the map holds";
    // The piece lines, one per index, with the slider at i / 300 * 0.5 + 0.5.
    EXPECT_TRUE(cap.contains("i:0,slider.value0.5"));
    EXPECT_TRUE(cap.contains("i:150,slider.value0.75"));
    EXPECT_TRUE(cap.contains("i:299,slider.value0.99833333"));
    EXPECT_FALSE(cap.contains("i:300,"));
    EXPECT_NEAR(values.back(), 0.5f + 299.0f / 600.0f, 1e-6f);
    for (size_t i = 1; i < values.size(); ++i) EXPECT_GE(values[i], values[i - 1]);

    // Pieces by index, at any depth; the missing and the component-less ones stay empty, without a word.
    for (int i : {0, 1, 2, 5}) {
        ASSERT_TRUE(s.mapPiece(i)) << i;
        auto* edge = s.mapPiece(i)->node().getComponent<eng::EdgeCollider2D>();
        ASSERT_TRUE(edge) << i;
        EXPECT_EQ(edge->points.size(), 17u) << i;
    }
    EXPECT_FALSE(s.mapPiece(3));
    EXPECT_FALSE(s.mapPiece(4));
    EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);
    ASSERT_TRUE(s.TerrainTree && s.ItemTree);
    EXPECT_EQ(s.ItemTree->tag(), "Untagged");
    EXPECT_EQ(s.TerrainTree->parent(), nullptr) << "not under the level builder";

    // The bar goes one second later.
    EXPECT_TRUE(progressBar().activeSelf());
    int second = static_cast<int>(std::lround(1.0f / engine().time().fixedFrameTime()));
    frames(second - 3);
    EXPECT_TRUE(progressBar().activeSelf());
    frames(5);
    EXPECT_FALSE(progressBar().activeSelf());
    EXPECT_TRUE(cap.contains("Prefab 加载完成！"));
    EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME_LOAD_OK);
}

TEST_F(MapLoader, AMissingMapOrBarLogsOnceAndLeavesTheLoadingState) {
    struct Case {
        const char* map;
        bool bar;
        bool slider;
        const char* error;
        const char* reason;  // what loadError() says for the game to show
    } cases[] = {
        {"NoSuchMap", true, true, "Prefab 加载失败，请检查资源路径或文件名是否正确！",
         "Prefabs/MapTree/NoSuchMap.json: not found"},
        {"Small", false, true, "progressBar 未绑定，请在 Inspector 中拖入进度条对象！", ""},
        {"Small", true, false, "progressBar 上未找到 Slider 组件！", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        GameData::MapName = c.map;
        ::scene& s = makeGame(0.5f, c.slider);
        if (!c.bar) s.progressBar = nullptr;
        s.initFunction();
        GameControl::SetGameState(GameState::IN_GAME_LOAD);
        eng::log::Capture cap;
        s.CreatScene();
        frames(400);
        EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME_LOAD);
        size_t found = 0;
        for (const std::string& line : cap.texts(eng::log::Level::Error))
            if (line == c.error) ++found;
        EXPECT_GE(found, 1u);
        EXPECT_LE(found, 2u) << "the set-up and the loader each check the bar once";
        EXPECT_EQ(s.loadError().rfind(c.reason, 0), 0u) << s.loadError();
        EXPECT_FALSE(s.TerrainTree);
        world().destroyImmediate(s.node().parent());
        frames(1);
    }
}

TEST_F(MapLoader, TheSpawnSearchStepsLeftPastObjectsUntilItFindsGround) {
    ::scene& s = makeGame();
    s.initFunction();
    GameControl::SetGameState(GameState::IN_GAME_LOAD);
    s.CreatScene();
    while (GameControl::GetState() != GameState::IN_GAME_LOAD_OK) frames(1);
    // Flat ground at height 0 from x = -18 to 6 (pieces 0 .. 2); 5 stands alone at x = 4.
    EXPECT_EQ(s.GetColliderPos({0, 0}), Vec2(0, 0));
    Vec2 p = s.GetColliderPos({-7.5f, 0});
    EXPECT_NEAR(p.x, -7.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    EXPECT_EQ(s.GetColliderPos({30, 0}), Vec2(0, 0)) << "nothing below";
    EXPECT_EQ(s.GetColliderPos({-7.5f, 12}), Vec2(0, 0)) << "the ray reaches 10 units down from y + 2";

    // A crate 1.2 units wide on the objects' layer: the ray lands on it at x = -9.5, steps to -10.5 (still on
    // it, since it spans -10.6 .. -9.4) and then to -11.5, beside it, where it finds the ground.
    eng::Node* crate = world().createNode("crate");
    crate->setLayer(engine().layers().layer("场景物体"));
    crate->setPosition({-10, 0.5f, 0});
    crate->addComponent<eng::BoxCollider2D>()->size = {1.2f, 1};
    p = s.GetColliderPos({-9.5f, 0});
    EXPECT_NEAR(p.x, -11.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0, 1e-4f);
    // Colliders on other layers are not seen.
    crate->setLayer(0);
    p = s.GetColliderPos({-9.5f, 0});
    EXPECT_NEAR(p.x, -9.5f, 1e-4f);
}

class Rally : public LevelTest {
protected:
    ::scene& rally(float roughness = 1) {
        engine();
        GameData::Type = GameType::Game_Rally;
        ::scene& s = makeGame(roughness);
        s.initFunction();
        s.CreatScene();
        bike_ = world().createNode("bike");
        s.PlayCharset = bike_;
        return s;
    }
    void bikeAt(float x) { bike_->setPosition({x, 0, 0}); }
    static std::vector<int> shown(const ::scene& s) {
        std::vector<int> out;
        for (int j = 0; j < ::scene::kPool; ++j) {
            eng::Node* n = s.poolPiece(j);
            out.push_back(n && n->activeSelf() ? n->getComponent<Terrains>()->Number : -1);
        }
        return out;
    }
    static std::vector<int> numbers(const ::scene& s) {
        std::vector<int> out;
        for (int j = 0; j < ::scene::kPool; ++j)
            out.push_back(s.poolPiece(j)->getComponent<Terrains>()->Number);
        return out;
    }
    static std::vector<int> range(int first, int n = ::scene::kPool) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(first + i);
        return out;
    }
    eng::Node* bike_ = nullptr;
};

TEST_F(Rally, SpawnPointsLieOnTheCourse) {
    ::scene& s = rally();
    EXPECT_EQ(s.GetColliderPos({0, 0}), Vec2(0, s.block(4)->point3.y)) << "block 4 is centred at x = 0";
    EXPECT_EQ(s.GetColliderPos({-20, 0}), Vec2(0, 0)) << "b = 0, but x = -20 lies left of block 0";
    EXPECT_EQ(s.GetColliderPos({-23, 0}), Vec2(0, 0)) << "b = -1";
    EXPECT_EQ(s.GetColliderPos({-17, 0}), s.block(0)->getPosFunctions({-17, 0}));
    Vec2 p = s.GetColliderPos({101, 7});
    EXPECT_EQ(p, s.block(29)->getPosFunctions({101, 0}));
    // Past the last block the answer is the course's end point.
    const terrainBlock& last = *s.block(299);
    EXPECT_EQ(s.GetColliderPos({1182, 0}), Vec2(1182, last.point5.y));
    EXPECT_EQ(s.GetColliderPos({1500, 0}), Vec2(1182, last.point5.y));
}

TEST_F(Rally, EveryPointOfTheCourseHasItsGroundInBothHalvesOfItsBlock) {
    // Block n spans [4n - 18, 4n - 14): its left half (and its left joint) belongs to it as much as its right
    // half, whatever the height asked from.
    ::scene& s = rally();
    const float offsets[] = {-2, -1.75f, -1, -0.5f, -0.01f, 0, 0.5f, 1, 1.99f};
    for (int n = 0; n < ::scene::kBlocks; ++n) {
        const terrainBlock& b = *s.block(n);
        for (float off : offsets) {
            const float x = b.position.x + off;
            SCOPED_TRACE(::testing::Message() << "block " << n << ", x " << x);
            Vec2 p = s.GetColliderPos({x, 3});
            EXPECT_EQ(p.x, x) << "ground there";
            EXPECT_EQ(p, b.getPosFunctions({x, 0}));
        }
    }
}

TEST_F(Rally, ThePoolShowsTheWindowAroundTheBike) {
    ::scene& s = rally();
    for (int j = 0; j < ::scene::kPool; ++j)
        EXPECT_FALSE(s.poolPiece(j)->activeSelf()) << "inactive from set-up";
    GameControl::SetGameState(GameState::IN_GAME);

    bikeAt(0);
    s.adoptCharsetSetScene();
    EXPECT_EQ(shown(s), range(0));
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(0));
    bikeAt(3.9f);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(0));
    bikeAt(4);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(1));
    // The pieces stand where their blocks are, with their colliders.
    Terrains* t = s.poolPiece(0)->getComponent<Terrains>();
    EXPECT_EQ(t->node().position().x, -12);
    EXPECT_EQ(t->pointList().get(), s.block(1)->point.get());

    // A revive at x = 40 shows blocks 10 .. 18 at once; backing up moves the window at 40 and at 36.
    bikeAt(40);
    s.adoptCharsetSetScene();
    EXPECT_EQ(shown(s), range(10));
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(10));
    bikeAt(39.9f);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(9));
    bikeAt(36.1f);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(9));
    bikeAt(35.9f);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(8));

    // A revive at x = -12 hides the three pieces that would lie before block 0; they stay hidden when
    // streaming later hands them blocks.
    bikeAt(-12);
    s.adoptCharsetSetScene();
    EXPECT_EQ(shown(s), (std::vector<int>{-1, -1, -1, 0, 1, 2, 3, 4, 5}));
    bikeAt(4);
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(1));
    EXPECT_EQ(shown(s), (std::vector<int>{-1, -1, -1, 4, 5, 6, 7, 8, 9}));
}

TEST_F(Rally, AOneBlockMoveHandsOnlyTheLeavingPieceTheEnteringBlock) {
    // Eight of the nine blocks stay where they are: the pieces showing them keep them (and their colliders);
    // the piece leaving the window at one end takes the block entering it at the other.
    ::scene& s = rally();
    GameControl::SetGameState(GameState::IN_GAME);
    auto byBlock = [&] {
        std::map<int, eng::Node*> out;
        for (int j = 0; j < ::scene::kPool; ++j)
            out[s.poolPiece(j)->getComponent<Terrains>()->Number] = s.poolPiece(j);
        return out;
    };
    auto groundUnderEveryBlock = [&](int first) {
        frames(1);  // a step builds the colliders that changed
        auto& physics = world().extension<eng::PhysicsWorld>();
        const uint32_t ground = engine().layers().mask({"地形"});
        auto pieces = byBlock();
        for (int b = first; b < first + ::scene::kPool; ++b) {
            const terrainBlock& blk = *s.block(b);
            auto hit = physics.raycast({blk.position.x + 0.3f, 50}, {0, -1}, 100, ground);
            ASSERT_TRUE(hit) << "block " << b;
            EXPECT_EQ(hit->node, pieces[b]) << "block " << b << ": the ground there is its piece's";
            EXPECT_NEAR(hit->point.y, blk.getPosFunctions({blk.position.x + 0.3f, 0}).y, 0.05f)
                << "block " << b << ": its 17-point collider, within a few centimetres of the curve";
        }
    };
    bikeAt(40);
    s.adoptCharsetSetScene();
    auto before = byBlock();
    bikeAt(44);  // forward one block
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(11));
    auto after = byBlock();
    for (int b = 11; b <= 18; ++b) EXPECT_EQ(after[b], before[b]) << "block " << b << " keeps its piece";
    EXPECT_EQ(after[19], before[10]) << "the piece that left at the back";
    EXPECT_EQ(after[19]->position().x, s.block(19)->position.x);
    groundUnderEveryBlock(11);

    bikeAt(43.9f);  // back one block
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(10));
    auto back = byBlock();
    for (int b = 11; b <= 18; ++b) EXPECT_EQ(back[b], after[b]) << "block " << b << " keeps its piece";
    EXPECT_EQ(back[10], after[19]);
    groundUnderEveryBlock(10);

    bikeAt(60);  // five blocks at once: every piece anew
    s.updataScene(true);
    EXPECT_EQ(numbers(s), range(15));
    EXPECT_EQ(shown(s), range(15));
    groundUnderEveryBlock(15);
}

TEST_F(Rally, StreamingWaitsForTheRunAndStaysInsideTheCourse) {
    ::scene& s = rally();
    bikeAt(0);
    s.adoptCharsetSetScene();
    bikeAt(100);
    GameControl::SetGameState(GameState::IN_GAME_DIE);
    frames(3);  // the builder's own physics steps
    EXPECT_EQ(numbers(s), range(0)) << "still outside IN_GAME";
    GameControl::SetGameState(GameState::IN_GAME);
    frames(1);
    EXPECT_EQ(numbers(s), range(25)) << "x = 100 is block 29's centre";

    // The last blocks: the window ends with block 299 however far the bike goes.
    for (float x : {1160.0f, 1170.0f, 1181.0f, 1190.0f, 1400.0f}) {
        SCOPED_TRACE(x);
        bikeAt(x);
        s.updataScene(true);
        int first = std::min(static_cast<int>(std::fabs(x + 16) - 16) / 4, 291);
        EXPECT_EQ(numbers(s), range(first));
        s.adoptCharsetSetScene();
        EXPECT_EQ(shown(s), range(first));
    }
}

TEST_F(Rally, TheCourseEndsAtAFlagAndAWall) {
    ::scene& s = rally();
    eng::Node* end = s.courseEnd();
    ASSERT_TRUE(end);
    eng::Node* flag = end->find("EndFlag");
    ASSERT_TRUE(flag && flag->getComponent<EndFlag>());
    EXPECT_EQ(flag->getComponent<EndFlag>()->gameControl.get(), &control());
    EXPECT_FLOAT_EQ(flag->position().x, 4 * 298 - 16);
    EXPECT_NEAR(flag->position().y, s.block(298)->point3.y, 1e-5f);
    // The wall stands at the course's end: a body rolling along the last block cannot leave the world.
    eng::Node* wall = end->find("wall");
    ASSERT_TRUE(wall);
    auto& physics = world().extension<eng::PhysicsWorld>();
    float y = s.block(299)->point5.y + 1;
    auto hit = physics.raycast({1175, y}, {1, 0}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->node, wall);
    EXPECT_NEAR(hit->point.x, 1182, 1e-3f);
}

TEST_F(Rally, ClearingRemovesTheCourseAndIsHarmlessTwice) {
    ::scene& s = rally();
    eng::Ref<eng::Node> tree = s.tree(17);
    eng::Ref<eng::Node> end = s.courseEnd();
    ASSERT_TRUE(tree && end);
    s.clearScene();
    frames(1);
    EXPECT_FALSE(tree);
    EXPECT_FALSE(end);
    for (int n = 0; n < ::scene::kBlocks; ++n) {
        EXPECT_FALSE(s.block(n));
        EXPECT_FALSE(s.tree(n));
    }
    EXPECT_TRUE(s.poolPiece(0)) << "the pool stays";
    s.clearScene();
    frames(1);
    EXPECT_EQ(s.GetColliderPos({0, 0}), Vec2(0, 0));
    s.adoptCharsetSetScene();
    GameControl::SetGameState(GameState::IN_GAME);
    bikeAt(50);
    s.updataScene(true);  // no course: nothing to show, nothing read
}
