// The map being edited: names it refuses, strokes and row operations undone and redone, items placed on
// the ground, and saving: the two templates land in the map folder and load in the game's level builder
// with the same heights, colliders and items.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "GameTest.h"
#include "editor/MapDocument.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/ui/Slider.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/ItemPalette.h"
#include "level/MapLimits.h"
#include "level/MapName.h"
#include "level/SceneEditor.h"
#include "level/Terrains.h"
#include "level/scene.h"

namespace fs = std::filesystem;
using eng::Vec2;

// problem() gives an empty string for a usable name and otherwise the reason, which is printed
// when a case fails.
TEST(MapNameTest, RefusesWhatCannotBeOneFileName) {
    struct Case {
        std::string name;
        bool ok;
    };
    // The cases come in pairs around the limits: 120 bytes pass and 121 do not; "com1.map" is
    // refused because a device name stays reserved with an extension, while "console" merely
    // begins like one. The name with a zero byte needs its length of 8 given, or the string would
    // end at "nul", which is refused for another reason.
    const Case cases[] = {
        {"田园", true},
        {"荒村 v2", true},
        {"hill-climb_3", true},
        {"", false},
        {"a/b", false},
        {"a\\b", false},
        {"..", false},
        {"up..here", false},
        {"../outside", false},
        {"/etc/passwd", false},
        {"what?", false},
        {"a:b", false},
        {"a<b>", false},
        {"tab\there", false},
        {std::string("nul\0here", 8), false},
        {"trailing.", false},
        {" lead", false},
        {".hidden", false},
        {"CON", false},
        {"com1.map", false},
        {"lpt9", false},
        {"console", true},
        {"roadItem", false},  // its terrain file would be the item file of "road"
        {"Items", true},
        {"\xff\xfe", false},      // not UTF-8
        {"\xc0\xaf", false},      // an overlong "/"
        {"\xed\xa0\x80", false},  // a surrogate
        {std::string(121, 'a'), false},
        {std::string(120, 'a'), true},
    };
    for (const Case& c : cases) {
        std::string why = MapName::problem(c.name);
        EXPECT_EQ(why.empty(), c.ok) << "\"" << c.name << "\": " << why;
    }
}

// Counts in letters without a zero: after "z" for 25 comes "aa" for 26, then "ab". An item's name
// is its kind followed by such a serial, as in "prop500_a".
TEST(ItemPaletteTest, SerialsHoldNoDigits) {
    EXPECT_EQ(ItemPalette::serial(0), "a");
    EXPECT_EQ(ItemPalette::serial(25), "z");
    EXPECT_EQ(ItemPalette::serial(26), "aa");
    EXPECT_EQ(ItemPalette::serial(27), "ab");
    for (size_t n = 0; n < 2000; ++n)
        EXPECT_EQ(ItemPalette::serial(n).find_first_of("0123456789"), std::string::npos) << n;
    EXPECT_NE(ItemPalette::serial(26), ItemPalette::serial(0));
}

namespace {

// Works on the document without the editor scene, the tool or any input: the fixture builds a
// SceneEditor by hand and calls the document directly, so heights can be compared far more closely
// than through the pointer.
class MapDocumentTest : public test::GameTest {
protected:
    void SetUp() override {
        config.dataDir = data.path() / "data";
        config.assetRoots = {root.path(), DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        eng::Node* holder = engine->scene().createNode("Editor");
        editor = holder->addComponent<SceneEditor>();
        // No editor scene is loaded here, so the template for the ground pieces has to be handed
        // to the editor before a map is opened.
        editor->terrainPrefab = engine->assets().load<eng::Template>("Prefabs/terrainPrefab/terrain");
        editor->editing = true;
        doc = std::make_unique<MapDocument>(*editor, MapFolder::of(*engine));
    }
    // The document refers to the editor, which lives in the engine's scene, so it goes first. The
    // engine follows while the temporary folders still exist.
    void TearDown() override {
        doc.reset();
        dropEngine();
    }
    float h(int piece, int point) const { return editor->block(piece)->GetPoint(point).y; }
    // One whole stroke: phase 0 presses, 1 drags, 2 lets go. The drag's vertical distance dy
    // becomes the rise, so dy = 1 lifts the middle point by 0.9995; a negative dy digs.
    void stroke(Vec2 from, float dy, float size = 4, float strength = 1) {
        doc->brush(from, size, strength, 0);
        doc->brush(from + Vec2{0, dy}, size, strength, 1);
        doc->brush(from + Vec2{0, dy}, size, strength, 2);
    }
    /// Loads map name with the game's level builder, as a steeplechase does; the builder, once loaded.
    ::scene* loadInGame(const std::string& name) {
        // The map name and the game state are static and stay set after this call. The nodes made
        // here are the few the level builder is given to work with: a control and a progress bar
        // with a slider.
        GameData::MapName = name;
        eng::Node* game = engine->scene().createNode("Game");
        game->addComponent<GameControl>();
        eng::Node* bar = engine->scene().createNode("progressBar", game);
        bar->addComponent<eng::Slider>();
        auto* s = engine->scene().createNode("scene", game)->addComponent<::scene>();
        s->progressBar = bar;
        s->initFunction();
        // The state goes to loading first and then CreatScene() starts the work, which goes on
        // over the following frames until the state says it is done.
        GameControl::SetGameState(GameState::IN_GAME_LOAD);
        s->CreatScene();
        for (int n = 0; GameControl::GetState() != GameState::IN_GAME_LOAD_OK && n < 1000; ++n)
            engine->frame(0);
        // Null when the map was not ready within 1000 frames, so callers must check it before use.
        return GameControl::GetState() == GameState::IN_GAME_LOAD_OK ? s : nullptr;
    }

    test::TempDir data, root;
    eng::Engine* engine = nullptr;
    SceneEditor* editor = nullptr;
    std::unique_ptr<MapDocument> doc;
};

}  // namespace

TEST_F(MapDocumentTest, ANewNameOpensAFlatRowWithoutItems) {
    ASSERT_TRUE(doc->open("新地图"));
    ASSERT_TRUE(editor->hasRow());
    // The first piece, the one around x = 0 and the last: a row has 300 pieces, numbered 0 to 299.
    for (int i : {0, 4, 299}) ASSERT_TRUE(editor->block(i)) << i;
    EXPECT_EQ(h(150, 2), 0);
    EXPECT_TRUE(doc->items().empty());
    EXPECT_FALSE(doc->dirty());
    EXPECT_EQ(doc->history().undoSteps(), 0u);
}

TEST_F(MapDocumentTest, StrokesUndoAndRedoAsWholeStepsForHundredsOfSteps) {
    ASSERT_TRUE(doc->open("hills"));
    stroke({0, 0}, 1);
    EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f);
    EXPECT_TRUE(doc->dirty());
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(h(4, 2), 0);
    EXPECT_EQ(h(4, 1), 0);
    // Undoing back to the state that was opened makes the document unchanged again; it is not
    // enough that something was once edited.
    EXPECT_FALSE(doc->dirty());
    ASSERT_TRUE(doc->redo());
    EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f);
    EXPECT_FALSE(doc->redo()) << "nothing left to redo";

    // A stroke dragged over many calls is still one step.
    doc->brush({40, 0}, 4, 1, 0);
    // The heights given are absolute, from 0.1 to 1.0, and not increments. x = 40 is the middle of
    // piece 14, since 4 * 14 - 16 = 40.
    for (int k = 1; k <= 10; ++k) doc->brush({40, 0.1f * k}, 4, 1, 1);
    doc->brush({40, 1}, 4, 1, 2);
    EXPECT_EQ(doc->history().undoSteps(), 2u);
    doc->undo();
    EXPECT_EQ(h(14, 2), 0);
    EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f);

    // 150 strokes along the row, all undone one by one, then all redone.
    doc->undo();
    // Stroke k lands on the middle of piece k: k = 0 at x = -16 and k = 149 at x = 580. The
    // middles are 4 apart and the brush reaches less than 2 to each side, so every piece is raised
    // by its own stroke alone.
    for (int k = 0; k < 150; ++k) stroke({4.0f * k - 16, 0}, 0.5f);
    EXPECT_EQ(doc->history().undoSteps(), 150u);
    EXPECT_FALSE(doc->history().redoSteps());
    for (int k = 0; k < 150; ++k) ASSERT_TRUE(doc->undo()) << k;
    for (int i = 0; i < 150; ++i) EXPECT_EQ(h(i, 2), 0) << i;
    EXPECT_FALSE(doc->undo());
    for (int k = 0; k < 150; ++k) ASSERT_TRUE(doc->redo()) << k;
    for (int i = 0; i < 150; ++i) EXPECT_NEAR(h(i, 2), 0.49975f, 1e-5f) << i;

    // A new step after an undo drops what was undone; a stroke that picked nothing is no step.
    doc->undo();
    // Piece 154, beyond the 150 raised above. Making a new step empties the redo list, which held
    // the one stroke undone just before.
    stroke({600, 0}, 1);
    EXPECT_EQ(doc->history().redoSteps(), 0u);
    size_t steps = doc->history().undoSteps();
    // The last piece has its middle at 4 * 299 - 16 = 1180, so a brush at 5000 finds no point and
    // leaves the history as it is.
    stroke({5000, 0}, 1);
    EXPECT_EQ(doc->history().undoSteps(), steps);
}

TEST_F(MapDocumentTest, RowOperationsUndoAndRedo) {
    ASSERT_TRUE(doc->open("rows"));
    stroke({0, 0}, 2);
    doc->setMud(10, true);
    EXPECT_TRUE(doc->isMud(10));
    doc->clearRow();
    EXPECT_FALSE(editor->hasRow());
    EXPECT_EQ(editor->block(4), nullptr);
    // Undoing the clearing has to restore the whole row, both the raised heights and the mud, and
    // not just create a flat one.
    ASSERT_TRUE(doc->undo());
    ASSERT_TRUE(editor->hasRow());
    EXPECT_NEAR(h(4, 2), 2 * 0.9995f, 1e-5f);
    EXPECT_TRUE(doc->isMud(10));
    EXPECT_FALSE(doc->isMud(11));
    ASSERT_TRUE(doc->redo());
    EXPECT_FALSE(editor->hasRow());
    // The history now holds stroke, mud, clear and create, and the undos below take them back from
    // the end. Creating a row does not bring back the heights of the cleared one.
    doc->createRow();
    ASSERT_TRUE(editor->hasRow());
    EXPECT_EQ(h(4, 2), 0) << "a new row is flat";
    ASSERT_TRUE(doc->undo());
    EXPECT_FALSE(editor->hasRow());
    ASSERT_TRUE(doc->undo());  // back before the clear
    EXPECT_NEAR(h(4, 2), 2 * 0.9995f, 1e-5f);
    ASSERT_TRUE(doc->undo());  // the mud
    EXPECT_FALSE(doc->isMud(10));
}

TEST_F(MapDocumentTest, ItemsSitOnTheGroundAndUndo) {
    ASSERT_TRUE(doc->open("items"));
    stroke({20, 0}, 2, 8);
    const auto& kinds = ItemPalette::kinds();
    const ItemPalette::Kind& prop = kinds[0];
    int a = doc->placeItem(prop, 20);
    ASSERT_EQ(a, 0);
    eng::Node* n = doc->items()[0].node.get();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->parent(), editor->ItemTree.get());
    // Items stand a fixed distance above the ground under them, here 1.3 on the hill raised by the
    // wide stroke.
    EXPECT_NEAR(n->position().y, doc->groundAt(20) + 1.3f, 1e-3f);
    EXPECT_GT(doc->groundAt(20), 1);
    EXPECT_EQ(n->name(), "prop500_a");

    // Positions that are not finite are refused: placing gives -1 and moving does nothing. Neither
    // leaves a step, or the three undos at the end would not match delete, move and place.
    EXPECT_EQ(doc->placeItem(prop, std::numeric_limits<float>::quiet_NaN()), -1);
    doc->moveItem(0, std::numeric_limits<float>::infinity());
    EXPECT_NEAR(n->position().x, 20, 1e-3f);
    EXPECT_EQ(doc->items().size(), 1u);
    doc->moveItem(0, 60);  // onto flat ground, 1.3 above it still
    EXPECT_NEAR(doc->items()[0].node->position().x, 60, 1e-3f);
    EXPECT_NEAR(doc->items()[0].node->position().y, 1.3f, 1e-3f);
    // Gives the index of an item within the radius, or -1. The item at (60, 1.3) is 0.3 from the
    // first point and about 10 from the second.
    EXPECT_EQ(doc->itemNear({60, 1}, 1), 0);
    EXPECT_EQ(doc->itemNear({50, 1}, 1), -1);
    doc->deleteItem(0);
    EXPECT_TRUE(doc->items().empty());
    ASSERT_TRUE(doc->undo());
    ASSERT_EQ(doc->items().size(), 1u);
    EXPECT_NEAR(doc->items()[0].node->position().x, 60, 1e-3f);
    ASSERT_TRUE(doc->undo());
    EXPECT_NEAR(doc->items()[0].node->position().x, 20, 1e-3f);
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(doc->items().empty());
    // The frame lets the removed item's node leave the tree before its children are counted.
    engine->frame(0);
    EXPECT_EQ(editor->ItemTree->childCount(), 0);
}

TEST_F(MapDocumentTest, AMapHoldsNoMoreItemsThanTheGameLoads) {
    ASSERT_TRUE(doc->open("full"));
    ASSERT_GE(doc->placeItem(ItemPalette::kinds()[10], 30), 0);
    ASSERT_TRUE(doc->save()) << doc->message();
    engine->writer().finish();  // the save is on the disk
    // The same map with as many items as a map may hold, opened again.
    fs::path file = doc->store().itemFile("full");
    // Reads back the file just saved, so that the full map below has the form the editor itself
    // writes.
    auto items = eng::Json::parse([&] {
        std::string t;
        eng::files::readText(file, t);
        return t;
    }());
    ASSERT_TRUE(items);
    // A reference into the parsed tree, so the copies go straight into the map that is written
    // back. Appending an element of the vector to itself is allowed, even when the vector has to
    // grow.
    std::vector<eng::Json>& kids = items->get("children")->items();
    while (kids.size() < MapLimits::kMaxItems) kids.push_back(kids[0]);
    ASSERT_TRUE(eng::files::writeTextAtomic(file, items->dump()));
    ASSERT_TRUE(doc->open("full")) << doc->message();
    ASSERT_EQ(doc->items().size(), MapLimits::kMaxItems);
    // The limit counts the items present: at 3000 the next one is refused with a message and
    // nothing changes, and deleting one makes room for exactly one more.
    EXPECT_EQ(doc->placeItem(ItemPalette::kinds()[0], 40), -1);
    EXPECT_EQ(doc->message(), "一张地图最多放 3000 个物品：这张已经满了。");
    EXPECT_EQ(doc->items().size(), MapLimits::kMaxItems);
    doc->deleteItem(0);
    EXPECT_GE(doc->placeItem(ItemPalette::kinds()[0], 40), 0) << "room again";
}

TEST(ItemPaletteTest, EveryItemBuildsAtMostTwoObjects) {
    // The game counts a map's item objects: 3000 items of the palette must stay within its limit.
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    for (const ItemPalette::Kind& k : ItemPalette::kinds()) {
        if (k.mud) continue;
        // Wraps the palette entry as a scene file with a single object, so the item is built by
        // the same loader that reads scenes.
        eng::Json scene =
            eng::Json::object({{"objects", eng::Json::array({ItemPalette::entry(k, "x", 0, 0)})}});
        ASSERT_TRUE(eng::loadSceneFile(engine->scene(), scene, k.label));
        eng::Node* made = engine->scene().roots().back();
        // A std::function, because the lambda has to call itself. It counts the node and
        // everything below it, so a single node without children gives 1.
        std::function<size_t(const eng::Node&)> count = [&](const eng::Node& n) {
            size_t c = 1;
            for (const eng::Node* kid : n.children()) c += count(*kid);
            return c;
        };
        size_t objects = count(*made);
        EXPECT_LE(objects, MapLimits::kMaxItemObjects / MapLimits::kMaxItems) << k.label;
        // Removed at once, so the items already measured do not pile up in the scene.
        engine->scene().destroyImmediate(made);
    }
}

TEST_F(MapDocumentTest, ASavedMapLoadsInTheGameWithTheSameHeightsCollidersAndItems) {
    ASSERT_TRUE(doc->open("试验场"));
    // A hill at the origin, which the spawn search looks for at the end, and a dip around x = 100,
    // so that heights on both sides of zero go through the file.
    stroke({0, 0}, 1.5f, 6);
    stroke({100, 0}, -1, 10, 0.5f);
    doc->setMud(30, true);
    // The places follow the kind's number: 50, 80, 120, 150 and 190. All are apart from each
    // other, so a mix-up of items shows in the positions.
    for (size_t k : {0u, 3u, 7u, 10u, 14u})
        ASSERT_GE(doc->placeItem(ItemPalette::kinds()[k], 50.0f + 10 * k), 0);
    ASSERT_TRUE(doc->save()) << doc->message();
    EXPECT_FALSE(doc->dirty());
    engine->writer().finish();
    EXPECT_EQ(doc->message().rfind("已保存「试验场」", 0), 0u) << doc->message();
    fs::path folder = doc->store().folder();
    EXPECT_TRUE(fs::exists(folder / "试验场.json"));
    EXPECT_TRUE(fs::exists(folder / "试验场Item.json"));

    // What the editor shows, to compare with what the game loads.
    std::vector<std::array<eng::Vec2, 5>> points;
    std::vector<std::vector<Vec2>> colliders;
    // Taken as copies before the game loads, since the comparison must not depend on the editor's
    // row staying as it is.
    for (int i = 0; i < 300; ++i) {
        points.push_back(editor->block(i)->points());
        colliders.push_back(editor->block(i)->node().getComponent<eng::EdgeCollider2D>()->worldPoints());
    }
    std::vector<std::pair<std::string, eng::Vec3>> items;
    for (const auto& it : doc->items()) items.push_back({it.node->name(), it.node->position()});
    editor->editing = false;  // the editor's own trees hide, as while the game runs

    // Starts just before the load, so that only errors of the game's own loading are counted.
    eng::log::Capture cap;
    ::scene* s = loadInGame("试验场");
    ASSERT_TRUE(s);
    EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);
    for (int i = 0; i < 300; ++i) {
        Terrains* t = s->mapPiece(i);
        ASSERT_TRUE(t) << i;
        // Exact equality: writing the heights as text and reading them back must give the very
        // same floats. The collider's world points may differ by rounding, so they get a small
        // tolerance.
        EXPECT_EQ(t->points(), points[static_cast<size_t>(i)]) << i;
        auto* edge = t->node().getComponent<eng::EdgeCollider2D>();
        ASSERT_TRUE(edge);
        std::vector<Vec2> w = edge->worldPoints();
        ASSERT_EQ(w.size(), 17u);
        for (size_t k = 0; k < 17; ++k)
            EXPECT_LT(distance(w[k], colliders[static_cast<size_t>(i)][k]), 1e-5f);
        // Compares two truths, so it fails when piece 30 lacks the mud material and also when any
        // other piece has it.
        EXPECT_EQ(edge->material() && edge->material()->name() == "泥地", i == 30) << i;
    }
    ASSERT_TRUE(s->ItemTree);
    // Number, order, names and places must all match, because items are compared by their position
    // in the tree.
    ASSERT_EQ(s->ItemTree->childCount(), static_cast<int>(items.size()));
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_EQ(s->ItemTree->child(static_cast<int>(k))->name(), items[k].first);
        EXPECT_LT((s->ItemTree->child(static_cast<int>(k))->position() - items[k].second).length(), 1e-3f);
    }
    // The spawn search finds the raised ground below the origin.
    EXPECT_NEAR(s->GetColliderPos({0, 0}).y, 1.5f * 0.9995f * (1 - 0.001f / 3), 2e-3f);
}

TEST_F(MapDocumentTest, AGameMapIsNeverWrittenOverAndSavesUnchangedUnderANewName) {
    ASSERT_TRUE(doc->open("田园"));
    EXPECT_TRUE(doc->builtIn());
    size_t itemCount = doc->items().size();
    ASSERT_GT(itemCount, 50u);
    engine->frame(0);  // items make their indicators on their first frame: those are not the map's
    EXPECT_FALSE(doc->save()) << "the game's own map stays as the game has it";
    EXPECT_NE(doc->message().find("内置地图「田园」不能被覆盖"), std::string::npos) << doc->message();
    EXPECT_FALSE(doc->saveAs("田园")) << "not under its own name either";
    // A refused save must not even create the map folder.
    EXPECT_FALSE(fs::exists(doc->store().folder()));
    ASSERT_TRUE(doc->saveAs("田园 副本")) << doc->message();
    EXPECT_EQ(doc->name(), "田园 副本");
    EXPECT_FALSE(doc->builtIn());
    engine->writer().finish();
    std::string original, saved;
    ASSERT_TRUE(
        eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/MapTree/田园Item.json", original));
    ASSERT_TRUE(eng::files::readText(doc->store().itemFile("田园 副本"), saved));
    // Compared as the engine writes numbers (a float 0.0 comes back as the integer 0), and without the mark
    // of the tool that wrote the original: the editor's save is not that tool's output, so it must not claim
    // to be. Only the root's name changed with the map's.
    std::optional<eng::Json> expected = eng::Json::parse(eng::Json::parse(original)->dump());
    ASSERT_TRUE(expected);
    // The key is dropped from the expected side only, so a saved file that carried it would fail
    // the comparison.
    std::erase_if(expected->members(), [](const eng::Json::Member& m) { return m.first == "generator"; });
    (*expected)["name"] = "田园 副本Item";
    EXPECT_EQ(eng::Json::parse(saved), expected);
    std::string originalTerrain, savedTerrain;
    ASSERT_TRUE(
        eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/MapTree/田园.json", originalTerrain));
    ASSERT_TRUE(eng::files::readText(doc->store().terrainFile("田园 副本"), savedTerrain));
    // Written compact, about the size of the generator's file (an indented one was five times it).
    EXPECT_LT(savedTerrain.size(), originalTerrain.size() * 11 / 10);
    EXPECT_LT(saved.size(), original.size() * 11 / 10);

    // Reopened from the saved files, every height is as it was; and a second save under a taken name asks.
    std::vector<std::array<eng::Vec2, 5>> before;
    for (int i = 0; i < 300; ++i) before.push_back(editor->block(i)->points());
    ASSERT_TRUE(doc->open("田园 副本"));
    for (int i = 0; i < 300; ++i) EXPECT_EQ(editor->block(i)->points(), before[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(doc->items().size(), itemCount);
    ASSERT_TRUE(doc->open("田园"));
    EXPECT_TRUE(doc->taken("田园 副本"));
    // The open map is the built-in one again, so this would write over a different saved map.
    // Without the second argument it is refused; with true, as below, it goes ahead.
    EXPECT_FALSE(doc->saveAs("田园 副本"));
    EXPECT_NE(doc->message().find("已经有叫「田园 副本」的地图了"), std::string::npos) << doc->message();
    EXPECT_TRUE(doc->saveAs("田园 副本", true)) << "when the player says so";
}

TEST_F(MapDocumentTest, ANewMapStartsFromItsProfileAndIsSavedAtOnce) {
    for (auto [name, kind] :
         {std::pair{"平", MapProfile::Kind::Flat}, std::pair{"丘", MapProfile::Kind::Rolling},
          std::pair{"乱", MapProfile::Kind::Random}}) {
        ASSERT_TRUE(doc->create(name, kind, 42)) << doc->message();
        EXPECT_FALSE(doc->dirty()) << name;
        // The new map is known to the store right after create(), without waiting for the writer
        // to finish.
        EXPECT_TRUE(doc->store().has(name)) << name;
        // The same kind and seed must give the same ground each time, so the profile can be worked
        // out again here and compared point by point without a tolerance.
        auto heights = MapProfile::heights(kind, 42);
        for (int i = 0; i < 300; ++i)
            for (int k = 0; k < 5; ++k)
                ASSERT_EQ(h(i, k), heights[static_cast<size_t>(i)][static_cast<size_t>(k)])
                    << name << " " << i;
    }
    // The map open after the loop is the last one, the random profile.
    EXPECT_NE(h(100, 2), 0) << "rolling and random ground are not flat";
    EXPECT_FALSE(doc->create("乱", MapProfile::Kind::Flat)) << "a taken name";
    EXPECT_FALSE(doc->create("荒村", MapProfile::Kind::Flat)) << "one of the game's own";
    EXPECT_FALSE(doc->create("../乱", MapProfile::Kind::Flat));
    // The three refused calls before this must leave the open map in place.
    EXPECT_EQ(doc->name(), "乱");
    // The brush keeps the ground within the heights a map may have.
    stroke({0, 0}, 500, 4, 1);
    // A rise of 500 is cut at the highest value allowed, and a map that touches this limit can
    // still be saved.
    EXPECT_EQ(h(4, 2), MapLimits::kMaxHeight);
    ASSERT_TRUE(doc->save()) << doc->message();
}

TEST_F(MapDocumentTest, RefusedNamesAndFailedWritesKeepTheWork) {
    ASSERT_TRUE(doc->open("good"));
    stroke({0, 0}, 1);
    // Each refusal gives a reason in the message and leaves the document's name alone, so a later
    // plain save still goes to "good".
    for (const char* bad : {"../escape", "sub/dir", "a\\b", "what?", "CON", ""}) {
        EXPECT_FALSE(doc->saveAs(bad)) << bad;
        EXPECT_NE(doc->message().find("不能用"), std::string::npos) << doc->message();
        EXPECT_EQ(doc->name(), "good");
    }
    EXPECT_FALSE(doc->open("../escape"));
    EXPECT_NE(doc->message().find("不能用"), std::string::npos);
    EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f) << "a refused open leaves the map as it is";
    EXPECT_FALSE(fs::exists(doc->store().folder())) << "nothing was written";
    EXPECT_FALSE(fs::exists(root.path() / "escape.json"));

    // A map folder that cannot be written: the save says so, the work and its history stay.
    data.write("blocker", "x");
    // The path given as the folder is an ordinary file, so no map can be written below it. This
    // second document works on the same editor: opening there replaces the row, and h() reads its
    // ground from here on.
    MapDocument blocked(*editor, MapFolder(data.path() / "blocker", &engine->writer()));
    ASSERT_TRUE(blocked.open("good"));
    blocked.brush({0, 0}, 4, 1, 0);
    blocked.brush({0, 1}, 4, 1, 1);
    blocked.brush({0, 1}, 4, 1, 2);
    EXPECT_TRUE(blocked.save()) << "the write is asked for; it fails on the writer";
    // The failure happens on the writer and is known only after this. The document then counts as
    // changed again, and its message says that nothing was saved.
    engine->writer().finish();
    EXPECT_NE(blocked.message().find("没有保存"), std::string::npos) << blocked.message();
    EXPECT_TRUE(blocked.dirty());
    EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f);
    EXPECT_TRUE(blocked.undo());
}

TEST_F(MapDocumentTest, AMapThatFailsToLoadLeavesTheOpenOneAsItWas) {
    ASSERT_TRUE(doc->open("good"));
    stroke({0, 0}, 1);
    // Two ways to fail: the first file breaks off in the middle of the JSON, the second is valid
    // JSON but names a component type that does not exist. Both lie in the test's own asset root.
    root.write("Prefabs/MapTree/坏.json", "{\"name\": \"坏\", \"children\": [");
    root.write("Prefabs/MapTree/怪.json", R"({"name": "怪", "components": [{"type": "NoSuchThing"}]})");
    // The failed loads are expected, so their log output is kept off the screen until the loop is
    // done.
    eng::log::setEcho(false);
    for (const char* name : {"坏", "怪"}) {
        EXPECT_FALSE(doc->open(name)) << name;
        EXPECT_NE(doc->message().find("没有打开"), std::string::npos) << doc->message();
        EXPECT_EQ(doc->name(), "good");
        EXPECT_NEAR(h(4, 2), 0.9995f, 1e-6f);
        // The stroke from before the failed opens is still there to be undone.
        EXPECT_EQ(doc->history().undoSteps(), 1u);
    }
    eng::log::setEcho(true);
    // After a frame, nothing of a half-built map may be left beside the ground and item trees.
    engine->frame(0);
    EXPECT_EQ(editor->node().childCount(), 2) << "only the open map's two trees";
}
