// The way a player makes a map and rides it, in one game: the main menu's editor button, the workshop, a new
// map shaped and saved, back to the menu, the map on the map list after the game's own, and its run; a map
// file dropped on the window lands on the list too. On a phone the menu offers neither.
#include <gtest/gtest.h>

#include <filesystem>

#include "GameTest.h"
#include "editor/MapWorkshop.h"
#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ImGuiModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/MapListUI.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/MapCatalogue.h"
#include "level/ItemPalette.h"

namespace {

class MenuEditor : public test::GameTest {
protected:
    void start(const std::string& platform = "") {
        eng::log::setEcho(false);
        config.platform = platform;
        eng::Engine& e = engine();
        input = &e.addModule(std::make_unique<eng::Input>(e));
        ui = &e.addModule(std::make_unique<eng::UiModule>());
        e.addModule(std::make_unique<eng::ImGuiModule>(e, nullptr));
        ASSERT_TRUE(e.loadScene("UIScene"));
        frames(1);
    }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine().frame(0);
    }
    eng::Node* find(const std::string& path) { return engine().scene().find(path); }
    bool shown(const std::string& path) {
        eng::Node* n = find(path);
        return n && n->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        eng::Node* n = find(path);
        auto* t = n ? n->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    /// A tap in the middle of the menu button at path, as a player's finger would.
    void tap(const std::string& path) {
        eng::Node* n = find(path);
        ASSERT_TRUE(n && n->getComponent<eng::Button>()) << path;
        auto* canvas = n->getComponentInParent<eng::Canvas>();
        canvas->layout();
        auto corners = n->getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 mid = canvas->camera()->worldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        ui->push({3, eng::PointerEvent::Phase::Down, {mid.x, mid.y}});
        ui->push({3, eng::PointerEvent::Phase::Up, {mid.x, mid.y}});
        frames(2);
    }
    MapListUI* mapList() { return find("Canvas/Menu/mapList")->getComponent<MapListUI>(); }

    eng::Input* input = nullptr;
    eng::UiModule* ui = nullptr;
};

const std::string kPanel = "Canvas/Menu/mapList/";

}  // namespace

TEST_F(MenuEditor, TheMenuLeadsToTheEditorAndBackAndTheNewMapIsRiddenFromTheList) {
    start();
    ASSERT_TRUE(shown("Canvas/Menu/mainInterface/editorButton")) << "a desktop has the way to the editor";
    tap("Canvas/Menu/mainInterface/editorButton");
    ASSERT_EQ(engine().sceneName(), "Editor");
    auto* tool = find("Editor")->getComponent<TerrainEditorTool>();
    auto* shop = find("Editor")->getComponent<MapWorkshop>();
    ASSERT_TRUE(tool && shop);
    EXPECT_FALSE(tool->editing()) << "the workshop first";

    // A new map of rolling ground, a few props and a finish flag, saved.
    ASSERT_TRUE(shop->newMap("后山", MapProfile::Kind::Rolling, 0)) << shop->message();
    MapDocument& doc = *tool->document();
    for (float x : {20.0f, 26.0f, 32.0f}) ASSERT_GE(doc.placeItem(ItemPalette::kinds()[1], x), 0);
    ASSERT_GE(doc.placeItem(ItemPalette::kinds()[14], 200), 0);
    ASSERT_TRUE(doc.save()) << doc.message();
    frames(2);
    tool->back();
    EXPECT_FALSE(tool->editing()) << "nothing unsaved: straight back to the workshop";
    shop->backToMenu();
    frames(1);
    ASSERT_EQ(engine().sceneName(), "UIScene");

    // On the map list after the game's own maps, with its length; and its run starts from there.
    tap("Canvas/Menu/mainInterface/startButton");
    ASSERT_TRUE(shown("Canvas/Menu/mapList"));
    std::vector<std::string> maps = GameData::mapList;
    maps.push_back("后山");
    EXPECT_EQ(mapList()->maps(), maps);
    for (size_t i = 0; i < GameData::mapList.size(); ++i) tap(kPanel + "next");
    EXPECT_EQ(text(kPanel + "mapName"), "后山");
    EXPECT_EQ(text(kPanel + "details"), "我的地图 · 全长 200 米");
    tap(kPanel + "select");
    ASSERT_EQ(engine().sceneName(), "GameScene");
    for (int i = 0; i < 400 && GameControl::State != GameState::IN_GAME; ++i) frames(1);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME) << "the player's map loaded and the run began";
}

TEST_F(MenuEditor, AMapFileDroppedOnTheWindowIsImportedAndShown) {
    start();
    std::filesystem::path file = dir().path() / "shared" / "荒村.drmap";
    std::string why;
    ASSERT_TRUE(MapCatalogue::exportMap(engine(), "荒村", file, why)) << why;
    engine().writer().finish();
    input->injectDrop(file.string());
    input->injectDrop((dir().path() / "shared" / "nothing.drmap").string());  // one that is not there
    frames(1);
    ASSERT_TRUE(shown("Canvas/Menu/mapList"));
    EXPECT_EQ(text(kPanel + "messageBox/message"), "地图文件「nothing.drmap」被拒绝：文件不存在");
    EXPECT_EQ(text(kPanel + "mapName"), "荒村 (2)") << "at the map that came in";
    input->injectDrop(file.string());
    frames(1);
    EXPECT_EQ(text(kPanel + "messageBox/message"), "已导入地图「荒村 (2)」");
    EXPECT_EQ(mapList()->maps().size(), GameData::mapList.size() + 1) << "the same file twice is stored once";
}

TEST_F(MenuEditor, APhoneOffersNoEditorAndTakesNoDrops) {
    start("Android");
    EXPECT_FALSE(shown("Canvas/Menu/mainInterface/editorButton"));
    std::filesystem::path file = dir().path() / "荒村.drmap";
    std::string why;
    ASSERT_TRUE(MapCatalogue::exportMap(engine(), "荒村", file, why)) << why;
    engine().writer().finish();
    input->injectDrop(file.string());
    frames(1);
    EXPECT_FALSE(shown("Canvas/Menu/mapList"));
    EXPECT_EQ(MapCatalogue::names(engine()), GameData::mapList);
}
