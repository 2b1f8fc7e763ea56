// The map checker: the game's own maps pass, and each thing a shared map may get wrong is refused with a
// line that says what.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "MapSamples.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "game/GameData.h"
#include "level/MapCheck.h"
#include "level/MapPiece.h"
#include "level/MapProfile.h"
#include "level/MapShape.h"
#include "level/Prop.h"

namespace {

// Hands the map checker a terrain tree and an item tree and compares its answer, which is empty
// for a good map and otherwise a phrase naming the problem. Good input comes from the game's own
// asset files, read by the two helpers here, and from a generated sample map. The refusal cases
// each spoil one thing in a fresh sample and look for the expected phrase. When a map passes, the
// checker also fills a MapShape with the ground and items it found, and the tests compare that
// with the source.
eng::Json readJson(const std::filesystem::path& file) {
    std::string text;
    EXPECT_TRUE(eng::files::readText(file, text)) << file;
    auto j = eng::Json::parse(text);
    EXPECT_TRUE(j) << file;
    // A file that does not parse has already failed the expectation above; an empty value lets the
    // loop go on to the other maps.
    return j ? *j : eng::Json();
}

std::filesystem::path mapFile(const std::string& name) {
    // A map is a pair of files: the terrain under the plain name and the items under the same name
    // with "Item" added.
    return std::filesystem::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/MapTree" / (name + ".json");
}

}  // namespace

TEST(MapCheck, EveryBuiltInMapPasses) {
    for (const std::string& name : GameData::mapList) {
        // Declared inside the loop so that the counts below belong to this map alone.
        MapShape shape;
        std::string why =
            MapCheck::problem(readJson(mapFile(name)), readJson(mapFile(name + "Item")), &shape);
        EXPECT_EQ(why, "") << name;
        EXPECT_EQ(shape.pieces.size(), 300u) << name;
        EXPECT_GT(shape.items.size(), 50u) << name;
        EXPECT_TRUE(std::isfinite(shape.finishX)) << name;
    }
}

TEST(MapCheck, ASampleMapPassesWithItsGroundAndItems) {
    test::SampleMap m = test::sampleMap();
    MapShape shape;
    ASSERT_EQ(MapCheck::problem(m.terrain, m.items, &shape), "");
    ASSERT_EQ(shape.pieces.size(), 300u);
    // The sample's ground is expected to be the Rolling profile, so the same profile is computed
    // again here as the reference.
    auto heights = MapProfile::heights(MapProfile::Kind::Rolling);
    for (size_t i = 0; i < 300; ++i) {
        // Compared exactly, not within a tolerance: heights must come through the tree without
        // rounding.
        EXPECT_EQ(shape.pieces[i].heights, heights[i]) << i;
        // The sample has mud on pieces 30, 31 and 32 only, so this checks both ends of the
        // stretch.
        EXPECT_EQ(shape.pieces[i].mud, i >= 30 && i <= 32) << i;
    }
    EXPECT_EQ(shape.items.size(), m.itemList().items().size());
    // The sample's items start at x = 20 and stand 30 apart, counted from 0, which puts the flag
    // at 440.
    EXPECT_EQ(shape.finishX, 20.0f + 30.0f * 14) << "the finish flag is kind 14";
    EXPECT_EQ(shape.length(), shape.finishX);
}

TEST(MapCheck, RefusesWhatTheEditorCannotMakeSayingWhat) {
    using eng::Json;
    struct Case {
        const char* what;
        std::function<void(test::SampleMap&)> spoil;
        const char* says;  // a part of the refusal
    };
    // Items are counted from 0 and the letter at the end of their names follows the count: 2 is
    // prop50_c, 3 is hayBale_d, 7 is water_h. A change in the sample's order would break the names
    // expected below.
    auto itemAt = [](test::SampleMap& m, size_t k) -> Json& { return m.itemList().items()[k]; };
    // In a piece, point2 and point3 hold pairs whose second number is the height, hence index 1.
    // Refusals count heights from 1, so point3 is reported as the third. Pieces are also counted
    // from 1 when their name is unusable: piece(57) is then the 58th.
    const Case cases[] = {
        {"a NaN height, as a writer puts it: null",
         [](test::SampleMap& m) { m.terrains(10)["point3"].items()[1] = nullptr; },
         "terrain_10 的第 3 个高度不是有限的数"},
        {"an infinite height", [](test::SampleMap& m) { m.terrains(10)["point3"].items()[1] = HUGE_VAL; },
         "terrain_10 的第 3 个高度不是有限的数"},
        {"a height the editor cannot reach",
         [](test::SampleMap& m) { m.terrains(12)["point2"].items()[1] = 81.0; },
         "terrain_12 的高度 81 超出了 -40 到 80"},
        {"a height as text", [](test::SampleMap& m) { m.terrains(12)["point2"].items()[1] = "1"; },
         "terrain_12 的第 2 个高度不是有限的数"},
        {"a piece missing",
         [](test::SampleMap& m) {
             auto& kids = m.terrain.get("children")->items();
             // The children stand in course order, so index 57 is terrain_57. The 299 left are
             // below the limit, and the gap is what gets reported.
             kids.erase(kids.begin() + 57);
         },
         "缺少地形块 terrain_57"},
        {"a piece twice", [](test::SampleMap& m) { m.piece(57)["name"] = "terrain_56"; },
         "terrain_56 出现了两次"},
        {"a piece past the row", [](test::SampleMap& m) { m.piece(57)["name"] = "terrain_300"; },
         "第 58 个地形块的名字不是 terrain_0 到 terrain_299"},
        {"a piece named with a leading zero", [](test::SampleMap& m) { m.piece(7)["name"] = "terrain_07"; },
         "第 8 个地形块的名字"},
        {"301 pieces", [](test::SampleMap& m) { m.terrain.get("children")->push(m.piece(0)); },
         "地形块太多（301 块，最多 300 块）"},
        {"joints that do not meet",
         [](test::SampleMap& m) {
             auto h = MapProfile::heights(MapProfile::Kind::Rolling)[20];
             // The fifth height is the right-hand end and has to equal the first height of piece
             // 21. Half a unit more opens a step between the two.
             h[4] += 0.5f;
             // The whole entry is rebuilt from the changed heights, so the piece agrees with
             // itself and only the joint is wrong.
             m.piece(20) = MapPiece::entry(20, h, false, {2, 1});
         },
         "terrain_20 和 terrain_21 在接缝处高度不同"},
        {"a piece moved along the course",
         [](test::SampleMap& m) { m.piece(40)["position"].items()[0] = MapPiece::centre(40) + 4; },
         "terrain_40 带有游戏不认识的内容"},
        {"a piece on another layer", [](test::SampleMap& m) { m.piece(40)["layer"] = "Default"; },
         "terrain_40 带有游戏不认识的内容"},
        {"a piece with a body of its own",
         [](test::SampleMap& m) {
             // The added component is appended and the piece's own parts stay as they were, so the
             // extra one alone causes the refusal.
             m.piece(41)["components"].push(Json::object({{"type", "RigidBody2D"}, {"mass", 1}}));
         },
         "terrain_41 带有游戏不认识的内容"},
        {"a piece without its ground",
         [](test::SampleMap& m) { m.piece(42)["components"].items().pop_back(); }, "terrain_42 不是地形块"},
        {"a terrain root with a nested template",
         [](test::SampleMap& m) { m.terrain["template"] = "Scenes/GameScene"; },
         "地形树带有游戏不认识的键「template」"},
        {"a terrain root away from the origin",
         [](test::SampleMap& m) {
             // Only y is moved: lifting the whole terrain by 50 leaves the pieces themselves
             // unchanged, so the root has to be checked separately.
             m.terrain["position"] = Json::array({Json(0), Json(50), Json(0)});
         },
         "地形树不在原点"},
        {"no terrain at all", [](test::SampleMap& m) { m.terrain = Json::array(); }, "地形树不是一个对象"},
        {"an unknown item type",
         [&](test::SampleMap& m) { itemAt(m, 0)["template"] = "Prefabs/motoPrefabs/Y250moto"; },
         "的类型「Prefabs/motoPrefabs/Y250moto」游戏不认识"},
        {"an unknown inline item",
         [&](test::SampleMap& m) {
             // Name and position are well formed, which leaves the component type as the reason
             // for the refusal.
             m.itemList().push(
                 Json::object({{"name", "bomb_a"},
                               {"position", Json::array({Json(10), Json(1), Json(0)})},
                               {"components", Json::array({Json::object({{"type", "GameControl"}})})}}));
         },
         "物品「bomb_a」的类型游戏不认识"},
        {"a known item made into something else",
         [&](test::SampleMap& m) { itemAt(m, 2)["layer"] = "Default"; },
         "物品「prop50_c」带有游戏不认识的内容"},
        {"10^6 items", [](test::SampleMap& m) { m.itemList().items().resize(1'000'000); },
         "物品太多（1000000 个，最多 3000 个）"},
        {"one item more than the editor places",
         [](test::SampleMap& m) {
             auto& list = m.itemList().items();
             while (list.size() < 3001) list.push_back(list[0]);
         },
         "物品太多（3001 个，最多 3000 个）"},
        {"an item off the course", [&](test::SampleMap& m) { itemAt(m, 3)["position"].items()[0] = 5000; },
         "物品「hayBale_d」不在赛道上（x = 5000）"},
        {"an item far above the ground",
         [&](test::SampleMap& m) { itemAt(m, 3)["position"].items()[1] = 1e9; },
         "物品「hayBale_d」离地面太远"},
        {"an item off the course's plane",
         [&](test::SampleMap& m) { itemAt(m, 3)["position"].items()[2] = 1e30; },
         "物品「hayBale_d」不在赛道的平面上"},
        {"an item at a position that is not a number",
         [&](test::SampleMap& m) { itemAt(m, 3)["position"].items()[1] = nullptr; },
         "物品「hayBale_d」的位置不是三个有限的数"},
        {"a prop named to score more", [&](test::SampleMap& m) { itemAt(m, 2)["name"] = "prop50_x100"; },
         "道具「prop50_x100」的名字会让它多算分"},
        {"an item named as another kind", [&](test::SampleMap& m) { itemAt(m, 2)["name"] = "tree_a"; },
         "物品的名字「tree_a」不合它的类型"},
        {"a pond as wide as the course",
         [&](test::SampleMap& m) {
             Json& pond = itemAt(m, 7);
             // The pond's second component carries the size, and its first number is the width.
             pond["components"].items()[1]["size"].items()[0] = 500;
         },
         "水坑「water_h」的大小超出了范围"},
        {"a mood that points out of the pictures",
         [](test::SampleMap& m) {
             // The path begins with the proper folder and then climbs out of it, so a test of the
             // beginning alone would let it through.
             m.items["components"] =
                 Json::array({Json::object({{"type", "BackdropMood"}, {"sky", "Background/../../secret"}})});
         },
         "背景氛围的「sky」不是游戏的背景图"},
        {"a mood of a colour past white",
         [](test::SampleMap& m) {
             // One channel out of range is enough; the other three are valid.
             m.items["components"] = Json::array(
                 {Json::object({{"type", "BackdropMood"},
                                {"skyColor", Json::array({Json(3), Json(1), Json(1), Json(1)})}})});
         },
         "背景氛围的「skyColor」不是 0 到 1 的颜色"},
        {"an item root with a component of the game",
         [](test::SampleMap& m) {
             // The two cases above are refused for a field inside BackdropMood. Here the
             // component's type is itself the reason.
             m.items["components"] = Json::array({Json::object({{"type", "GameControl"}})});
         },
         "物品树带有游戏不认识的组件"},
    };
    for (const Case& c : cases) {
        // A fresh sample for each case keeps one spoiled map from leaking into the next.
        test::SampleMap m = test::sampleMap();
        c.spoil(m);
        // The shape is left out here, so callers that want only the verdict need not pass one.
        std::string why = MapCheck::problem(m.terrain, m.items);
        // Searches for a part of the answer, so wording around the phrase may change without
        // breaking the case. The full answer is printed on failure.
        EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
    }
}

TEST(MapCheck, ARefusalNamesTheMapAndTheProblemOnOneLine) {
    EXPECT_EQ(MapCheck::refusal("山路", "缺少地形块 terrain_57"),
              "地图「山路」被拒绝：缺少地形块 terrain_57");
}

TEST(MapCheck, ANameScoresWhatItsKindIsWorth) {
    // The checker refuses a prop whose name scores more than its kind, by the rule the game pays props by.
    struct Case {
        const char* name;
        int worth;
    };
    // The amounts add up by what the name contains: 500, 100 and 50 each count once wherever they
    // occur. prop50_1009 has 50 and 100 and pays 150; prop150 has only 50. That is why prop50_x100
    // is refused above: it would pay 150 for a prop worth 50.
    const Case cases[] = {{"prop500", 550},     {"prop500_a", 550},   {"prop100_a", 100}, {"prop50_a", 50},
                          {"prop50_1009", 150}, {"prop100_150", 150}, {"prop150", 50},    {"tree_a", 0}};
    for (const Case& c : cases) EXPECT_EQ(Prop::valueOf(c.name), c.worth) << c.name;
}
