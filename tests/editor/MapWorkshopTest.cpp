// The map workshop the main menu leads to: new maps from each starting ground, editing, renaming and deleting
// the player's maps (never the game's), exporting, the editor's questions, and back to the menu.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <filesystem>

#include "../level/MapSamples.h"
#include "GameTest.h"
#include "editor/MapWorkshop.h"
#include "editor/PanelText.h"
#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/ImGuiModule.h"
#include "engine/ui/UiModule.h"
#include "game/GameData.h"
#include "game/MapCatalogue.h"
#include "game/RunContext.h"
#include "level/MapFile.h"
#include "level/MapFolder.h"
#include "level/Terrains.h"

namespace fs = std::filesystem;

namespace {

// Runs the map workshop and the terrain editor on an engine with input, UI and ImGui modules,
// calling their methods directly and reading back state, messages and files. Loading the Editor
// scene with no map named puts both components on one node: the workshop makes, opens, renames and
// deletes maps, and a map it makes or opens puts the editor into editing until leave(). Map files
// go through the engine's writer, so the tests call finish() before they look at the disk for
// them.
class Workshop : public test::GameTest {
protected:
    // The modules are added before the scene loads, so its components find them. A failed ASSERT
    // here makes gtest skip the test's body, which is why the tests use tool and shop without
    // checking them for null.
    void SetUp() override {
        eng::log::setEcho(false);
        eng::Engine& e = engine();
        e.addModule(std::make_unique<eng::Input>(e));
        e.addModule(std::make_unique<eng::UiModule>());
        e.addModule(std::make_unique<eng::ImGuiModule>(e, nullptr));
        ASSERT_TRUE(e.loadScene("Editor"));  // no map named: the workshop
        frames(2);
        eng::Node* holder = e.scene().find("Editor");
        tool = holder->getComponent<TerrainEditorTool>();
        shop = holder->getComponent<MapWorkshop>();
        ASSERT_TRUE(tool && shop);
    }
    // The echo comes back last, so whatever is logged while the engine is dropped stays quiet too.
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(0);
    }
    MapFolder folder() { return MapFolder::of(engine()); }
    // The workshop lists the game's maps first, so the player's are what follows the first
    // mapList.size() names. The list must be at least that long; with one map made, it has one
    // more and this returns just that name.
    std::vector<std::string> playersMaps() {
        std::vector<std::string> all = shop->maps();
        return {all.begin() + static_cast<std::ptrdiff_t>(GameData::mapList.size()), all.end()};
    }

    TerrainEditorTool* tool = nullptr;
    MapWorkshop* shop = nullptr;
};

}  // namespace

TEST_F(Workshop, MakesEditsRenamesAndDeletesThePlayersMaps) {
    EXPECT_FALSE(tool->editing()) << "the workshop shows first";
    EXPECT_EQ(shop->maps(), GameData::mapList);

    // The kind and the number 9 together determine the ground: the same pair is used again below
    // to work out the heights to expect.
    ASSERT_TRUE(shop->newMap("山路", MapProfile::Kind::Random, 9)) << shop->message();
    EXPECT_TRUE(tool->editing());
    EXPECT_EQ(tool->document()->name(), "山路");
    // Left without a call to save(), so the map can be in the list below only if newMap stored it.
    tool->leave();
    EXPECT_FALSE(tool->editing());
    EXPECT_EQ(playersMaps(), std::vector<std::string>{"山路"}) << "saved when made";

    ASSERT_TRUE(shop->renameMap("山路", "河谷")) << shop->message();
    EXPECT_EQ(playersMaps(), std::vector<std::string>{"河谷"});
    ASSERT_TRUE(shop->editMap("河谷")) << shop->message();
    EXPECT_EQ(tool->document()->name(), "河谷");
    auto heights = MapProfile::heights(MapProfile::Kind::Random, 9);
    // One height stands for the whole ground. It is compared exactly, with no tolerance, so
    // making, renaming and opening the map again must not round it.
    EXPECT_EQ(tool->document()->editor().block(100)->GetPoint(2).y, heights[100][2]) << "the same ground";
    tool->leave();

    ASSERT_TRUE(shop->exportMap("河谷")) << shop->message();
    // The export may still be waiting in the writer; it has to be on disk before it is read back.
    engine().writer().finish();
    MapFile::Contents c;
    std::string why;
    ASSERT_TRUE(MapFile::read(MapCatalogue::exportFile(engine(), "河谷"), c, why)) << why;

    ASSERT_TRUE(shop->deleteMap("河谷")) << shop->message();
    // The list must drop the map at once, before the writer has finished; the two files are looked
    // for only after it has.
    EXPECT_TRUE(playersMaps().empty());
    engine().writer().finish();
    EXPECT_FALSE(fs::exists(folder().terrainFile("河谷")));
    EXPECT_FALSE(fs::exists(folder().itemFile("河谷")));
}

TEST_F(Workshop, TheGamesMapsAndBadNamesAreRefusedSayingWhy) {
    // Gives the cases a map of the player's to rename and a name already taken. Leaving it
    // matters, since each case also checks that the editor is not open.
    ASSERT_TRUE(shop->newMap("我的", MapProfile::Kind::Flat, 0));
    tool->leave();
    test::SampleMap broken = test::sampleMap("坏的");
    // The height at index 1 of block 7 becomes null. The refusal expected below names terrain_7
    // and height 1, so the message counts from 0 as the array does.
    broken.terrains(7)["point1"].items()[1] = nullptr;
    std::string why;
    // Written straight into the folder, which takes the bad map without complaint; the refusal has
    // to come when the workshop opens it.
    ASSERT_TRUE(folder().write("坏的", broken.terrain, broken.items, why));
    struct Case {
        const char* what;
        std::function<bool()> ask;
        const char* says;
    };
    // The lambdas run in the loop below, in this order. A refused call must change nothing, so
    // later cases can rely on the same maps: 「坏的」 still holds its name although it cannot be
    // opened.
    const Case cases[] = {
        {"rename a game map", [&] { return shop->renameMap("田园", "我的田园"); }, "不能改名"},
        {"delete a game map", [&] { return shop->deleteMap("荒村"); }, "不能删除"},
        {"rename onto a game map", [&] { return shop->renameMap("我的", "荒山"); }, "游戏自带地图的名字"},
        {"rename onto a taken name", [&] { return shop->renameMap("我的", "坏的"); },
         "已经有一张叫「坏的」的地图"},
        {"a name out of the folder", [&] { return shop->newMap("../外面", MapProfile::Kind::Flat, 0); },
         "文件夹分隔符"},
        {"a new map of a taken name", [&] { return shop->newMap("我的", MapProfile::Kind::Flat, 0); },
         "已经有叫「我的」"},
        {"a broken map", [&] { return shop->editMap("坏的"); },
         "地图「坏的」被拒绝：地形块 terrain_7 的第 1 个高度"},
        {"delete a map that is not there", [&] { return shop->deleteMap("没有"); }, "没有叫「没有」的地图"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.ask()) << c.what;
        EXPECT_NE(shop->message().find(c.says), std::string::npos) << c.what << ": " << shop->message();
        EXPECT_FALSE(tool->editing()) << c.what;
    }
    // Any write a refused call had queued would be on disk after this. The second check looks one
    // level above the maps' folder, where "../外面" would have landed.
    engine().writer().finish();
    EXPECT_TRUE(fs::exists(folder().terrainFile("我的")));
    EXPECT_FALSE(fs::exists(folder().folder().parent_path() / "外面.json"));
}

TEST_F(Workshop, TheEditorAsksBeforeItSavesAGameMapOverwritesOrLeavesChanges) {
    ASSERT_TRUE(shop->editMap("田园"));
    // A game map can be opened like any other; it is save() that turns into a question instead of
    // a write.
    tool->save();
    EXPECT_EQ(tool->asking(), TerrainEditorTool::Ask::NewName) << "the game's map is never written over";
    frames(2);  // the question shows; nothing is written
    EXPECT_FALSE(fs::exists(folder().terrainFile("田园")));
    tool->saveAs("田园 副本");
    engine().writer().finish();
    EXPECT_TRUE(fs::exists(folder().terrainFile("田园 副本")));
    EXPECT_EQ(tool->document()->name(), "田园 副本");

    // Moves the editor on to a different document, so that 「田园 副本」 is now another map's name and
    // saving under it has to ask. Until that is answered the document keeps its own name.
    ASSERT_TRUE(shop->newMap("另一张", MapProfile::Kind::Flat, 0));
    tool->saveAs("田园 副本");
    EXPECT_EQ(tool->asking(), TerrainEditorTool::Ask::Overwrite) << "another map has that name";
    EXPECT_EQ(tool->document()->name(), "另一张");

    // An edit gives back() something to ask about. leave() does not ask, and so serves as the
    // player's answer.
    tool->document()->setMud(20, true);
    tool->back();
    EXPECT_EQ(tool->asking(), TerrainEditorTool::Ask::Unsaved);
    EXPECT_TRUE(tool->editing()) << "still editing until the player says so";
    tool->leave();
    EXPECT_FALSE(tool->editing());
    shop->backToMenu();
    // The change of scene takes effect in a frame. The components belong to the scene being left,
    // so tool and shop must not be used after it.
    frames(1);
    EXPECT_EQ(engine().sceneName(), "UIScene");
}

// In English the workshop's and the editor's panels and their messages show in English, through the same
// catalogue as the game's texts, while the widgets keep their ids; in the game's own language as written.
TEST_F(Workshop, ThePanelsShowInThePlayersLanguage) {
    auto windowNamed = [](const std::string& name) {
        // ImGui keeps windows in this list after they stop being shown, hence the test of Active.
        // The name compared is the full one, with its ### part.
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            if (w->Active && name == w->Name) return true;
        return false;
    };
    frames(1);
    EXPECT_TRUE(windowNamed("地图工坊###workshop"));
    // Made before the English texts are loaded and used again after, so it must look texts up at
    // each call.
    const PanelText tr(engine());
    // ImGui takes a widget's id from the part after ###, so translating the part before it changes
    // what is shown and not which widget it is.
    EXPECT_EQ(tr.label("保存"), "保存###保存") << "no catalogue: the text as written";

    engine().module<eng::UiModule>()->loadTexts(engine(), "Config/Languages/en");
    frames(2);
    EXPECT_EQ(tr.label("保存"), "Save###保存") << "the id stays the text's own";
    EXPECT_FALSE(shop->renameMap("田园", "河谷"));
    // The map's name inside the message is translated as well; a player's own name, such as 「山路」
    // below, has no entry and stays as typed.
    EXPECT_EQ(tr(shop->message()), "The game's own map \"Farmland\" cannot be renamed.");

    ASSERT_TRUE(shop->newMap("山路", MapProfile::Kind::Flat, 1)) << shop->message();
    frames(2);
    // (ImGui keeps the name a window was made with; its title bar shows the label of each frame.)
    EXPECT_TRUE(windowNamed("Map editor 山路###editor"));
    EXPECT_EQ(tr(tool->document()->message()), "New map \"山路\" created.");
    // The message was not made again, yet it now reads in Chinese: it is stored as written and
    // translated when shown.
    engine().module<eng::UiModule>()->texts().clear();
    EXPECT_EQ(tr(tool->document()->message()), "新地图「山路」已创建。") << "back in the game's own language";
}
