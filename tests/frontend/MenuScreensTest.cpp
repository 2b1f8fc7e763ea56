// The menu drawn offscreen and driven by pointer taps where the player would tap: each screen shows its key
// pictures in place, taps reach the button on top (never one under a panel or the dialog's cover), and the
// pictures differ where the shown map or bike differs. With DR_MENU_SHOTS=<folder> each screen is also
// saved there as a PNG (menu.png, maps_田园.png, ...), for looking at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../level/MapSamples.h"
#include "GameTest.h"
#include "editor/MapWorkshop.h"
#include "editor/TerrainEditorTool.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/ImGuiModule.h"
#include "engine/ui/UiModule.h"
#include "frontend/Garage.h"
#include "frontend/MapListUI.h"
#include "frontend/Settings.h"
#include "game/FileOperator.h"
#include "game/GameData.h"
#include "level/MapFolder.h"

using namespace eng;

namespace {

using Px = std::array<uint8_t, 4>;
constexpr int kW = 1280, kH = 720;  // two thirds of the 1920 x 1080 canvas

bool near(Px p, uint32_t rgb, int tol = 40) {
    int want[3] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(p[i]) - want[i]) > tol) return false;
    return true;
}

int distance(Px a, Px b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class MenuScreens : public test::GameTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "Mesa's GL driver leaks per context; the headless menu tests cover the logic";
#endif
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        dir.write("data/playerData.json", R"({"currectMoto":"J125","goldCoin":6800,"motoList":["J125"]})");
        config = test::testConfig(dir.path() / "data", false);
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        config.platform = platform();
        engine = &GameTest::engine();
        WindowConfig wc;
        wc.width = kW;
        wc.height = kH;
        wc.hidden = true;
        wc.vsync = false;
        window = &engine->addModule(std::make_unique<Window>(*engine, wc));
        ASSERT_TRUE(window->ok());
        engine->addModule(std::make_unique<Renderer>());
        ui = &engine->addModule(std::make_unique<UiModule>(window));
        ASSERT_TRUE(engine->loadScene("UIScene"));
        for (int i = 0; i < 3; ++i) engine->frame(0);
    }
    void TearDown() override {
        dropEngine();
    }
    virtual std::string platform() const {
        return "";
    }

    static Vec2 screen(Vec2 canvas) {
        return {canvas.x * kW / 1920, canvas.y * kH / 1080};
    }

    /// A finger tap at a point of the 1920 x 1080 layout, then two frames.
    void tap(Vec2 canvas) {
        ui->push({7, PointerEvent::Phase::Down, screen(canvas)});
        engine->frame(0);
        ui->push({7, PointerEvent::Phase::Up, screen(canvas)});
        engine->frame(0);
        engine->frame(0);
    }
    /// Draws a frame and keeps its pixels; saved as <name>.png when DR_MENU_SHOTS names a folder.
    void shot(const std::string& name) {
        window->requestCapture();
        engine->frame(0);
        if (const char* folder = std::getenv("DR_MENU_SHOTS"); folder && *folder) {
            std::filesystem::create_directories(folder);
            Window::writePng(std::filesystem::path(folder) / (name + ".png"), kW, kH, window->captured());
        }
    }
    Px at(Vec2 canvas) const {
        Vec2 s = screen(canvas);
        return window->capturedPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Garage* garage() const {
        return engine->scene().find("Canvas/Menu/garage")->getComponent<Garage>();
    }
    MapListUI* maps() const {
        return engine->scene().find("Canvas/Menu/mapList")->getComponent<MapListUI>();
    }

    test::TempDir dir;
    Engine* engine = nullptr;
    Window* window = nullptr;
    UiModule* ui = nullptr;
};

// Where things are on the 1920 x 1080 layout.
constexpr Vec2 kStart{1190, 470}, kGarage{1190, 250}, kSettings{1730, 100}, kBack{190, 100};
constexpr Vec2 kMapPicture{800, 420}, kMapNext{1640, 560}, kMapBack{280, 560}, kPlay{1120, 110};
constexpr Vec2 kBikeNext{1590, 640}, kBikeBack{330, 640}, kSelect{1140, 120}, kPriceTag{880, 345};
constexpr Vec2 kConfirm{700, 420}, kAcknowledge{960, 420};
constexpr uint32_t kOrange = 0xff8a1f, kGreen = 0x3cc46b;

}  // namespace

TEST_F(MenuScreens, MainMenuMapListAndBack) {
    shot("menu");
    EXPECT_TRUE(near(at(kStart), kOrange)) << "start button";

    tap(kStart);
    shot("maps_田园");
    EXPECT_EQ(maps()->number, 0);
    EXPECT_TRUE(near(at(kPlay), kGreen)) << "play button";
    EXPECT_FALSE(near(at(kStart), kOrange)) << "the map list covers the main menu";
    Px farm = at(kMapPicture);

    tap(kGarage);  // under the map list: the main menu's garage button must not take it
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/garage")->activeSelf());

    tap(kMapNext);
    shot("maps_荒村");
    EXPECT_EQ(maps()->number, 1);
    EXPECT_GT(distance(farm, at(kMapPicture)), 60) << "the large picture shows the other map";
    tap(kMapBack);
    EXPECT_EQ(maps()->number, 0);

    tap(kBack);
    shot("menu_again");
    EXPECT_TRUE(near(at(kStart), kOrange));
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/mapList")->activeSelf());
}

TEST_F(MenuScreens, TheMapListShowsEveryMapWithItsOwnPicture) {
    tap(kStart);
    const auto& names = GameData::mapList;
    Px before{};
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        shot("maps_" + names[i]);
        EXPECT_EQ(maps()->number, static_cast<int>(i));
        Px picture = at(kMapPicture);
        if (i > 0) {
            EXPECT_GT(distance(before, picture), 60) << "the large picture shows the next map";
        }
        before = picture;
        EXPECT_TRUE(near(at(kPlay), kGreen)) << "play button";
        tap(kMapNext);
    }
    EXPECT_EQ(maps()->number, static_cast<int>(names.size()) - 1) << "nothing to tap past the last map";
}

TEST_F(MenuScreens, GarageAtEachBikeAndTheBuyDialog) {
    tap(kGarage);
    shot("garage_J125_owned");
    ASSERT_TRUE(engine->scene().find("Canvas/Menu/garage")->activeSelf());
    EXPECT_EQ(garage()->selectText(), "选择");
    EXPECT_TRUE(near(at(kSelect), kOrange)) << "select button";
    Px noTag = at(kPriceTag);
    Px j125 = at({1000, 560});

    tap(kBikeNext);
    shot("garage_miniY110_for_sale");
    EXPECT_EQ(garage()->number, 1);
    EXPECT_EQ(garage()->selectText(), "购买");
    EXPECT_GT(distance(noTag, at(kPriceTag)), 60) << "the price tag shows for a bike for sale";
    EXPECT_GT(distance(j125, at({1000, 560})), 60) << "the preview shows the other bike";

    tap(kBikeNext);
    shot("garage_Y250_for_sale");
    EXPECT_EQ(garage()->number, 2);
    tap(kBikeNext);  // hidden at the last bike: nothing there to tap
    EXPECT_EQ(garage()->number, 2);

    tap(kBikeBack);
    tap(kBikeBack);
    shot("garage_J125_chosen");
    EXPECT_EQ(garage()->number, 0);
    EXPECT_EQ(garage()->selectText(), "已选择");

    tap(kBikeNext);
    tap(kSelect);
    shot("garage_buy_question");
    EXPECT_TRUE(near(at(kConfirm), kGreen)) << "confirm button";
    tap(kBack);  // under the dialog's cover: the garage's back button must not take it
    EXPECT_TRUE(engine->scene().find("Canvas/Menu/garage")->activeSelf());
    tap(kConfirm);
    shot("garage_buy_done");
    EXPECT_EQ(FileOperator::playData->goldCoin, 0);
    tap(kAcknowledge);
    shot("garage_miniY110_owned");
    EXPECT_EQ(garage()->selectText(), "选择");
    tap(kBikeNext);
    tap(kSelect);
    tap(kConfirm);
    shot("garage_buy_too_little_gold");
    EXPECT_EQ(FileOperator::playData->goldCoin, 0);
    EXPECT_TRUE(engine->scene().find("Canvas/Menu/garage/buyMessageUI/buyNoMText")->activeInHierarchy());
}

TEST_F(MenuScreens, SettingsPanel) {
    tap(kSettings);
    shot("settings");
    ASSERT_TRUE(engine->scene().find("Canvas/Menu/settings")->activeSelf());
    EXPECT_TRUE(near(at({960, 905}), kOrange)) << "the panel's headline band";
    tap(kStart);  // under the panel's cover
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/mapList")->activeSelf());
    tap({960, 150});  // its close button
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/settings")->activeSelf());
}

class MenuScreensOnAPhone : public MenuScreens {
protected:
    std::string platform() const override { return "Android"; }
};

TEST_F(MenuScreensOnAPhone, SettingsPanelWithTheTouchPads) {
    tap(kSettings);
    shot("settings_phone");
    ASSERT_TRUE(engine->scene().find("Canvas/Menu/settings/mobileRows")->activeInHierarchy());
    EXPECT_TRUE(near(at({960, 905}), kOrange)) << "the panel's headline band";
    tap({1180, 250});  // the hand switch
    EXPECT_TRUE(Settings::current(*engine).leftHanded);
    tap({1180, 580});  // the ghost switch
    EXPECT_FALSE(Settings::current(*engine).ghosts);
    tap({960, 125});  // its close button
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/settings")->activeSelf());
}

TEST_F(MenuScreens, TheWindowFollowsTheSettingButNotEveryMenuEntry) {
    Settings s;
    s.fullscreen = true;
    s.apply(*engine);
    if (!window->fullscreen()) GTEST_SKIP() << "this video driver has no fullscreen";
    window->setFullscreen(false);  // the player presses F11
    s.apply(*engine);              // the menu is entered again with the same setting
    EXPECT_FALSE(window->fullscreen());
    s.fullscreen = false;
    s.apply(*engine);
    s.fullscreen = true;
    s.apply(*engine);  // a changed setting moves the window
    EXPECT_TRUE(window->fullscreen());
    s.fullscreen = false;
    s.apply(*engine);
    EXPECT_FALSE(window->fullscreen());
}

TEST_F(MenuScreens, APlayersMapShowsThePictureOfItsGroundAndTheMenuLeadsToTheWorkshop) {
    // A player's map: a random course with a stretch of mud and items of every kind.
    test::SampleMap m = test::sampleMap("我的山路");
    m.terrain = MapProfile::terrain("我的山路", MapProfile::Kind::Random, 5);
    auto heights = MapProfile::heights(MapProfile::Kind::Random, 5);
    for (int i = 60; i < 75; ++i)
        m.piece(static_cast<size_t>(i)) = MapPiece::entry(i, heights[static_cast<size_t>(i)], true, {2, 1});
    std::string why;
    ASSERT_TRUE(MapFolder::of(*engine).write("我的山路", m.terrain, m.items, why)) << why;
    tap(kStart);
    for (size_t i = 0; i < GameData::mapList.size(); ++i) tap(kMapNext);
    shot("maps_player");
    EXPECT_EQ(maps()->number, static_cast<int>(GameData::mapList.size()));
    EXPECT_TRUE(near(at(kPlay), kGreen)) << "play button";
    // The picture is the dark strip of the editor's overview with the ground's green line across it.
    Px middle = at({960, 700});
    EXPECT_LT(middle[0] + middle[1] + middle[2], 330) << "the strip's dark ground, not a drawn picture";
    int green = 0;
    for (float y = 345; y < 780; y += 2) green += near(at({960, y}), 0x8cdc78, 50);
    EXPECT_GT(green, 0) << "the profile line crosses the middle of the picture";

    // The main menu's way to the editor opens the workshop of maps, drawn over the editor's scene.
    eng::ImGuiOptions gui;
    gui.glyphText = TerrainEditorTool::texts() + MapWorkshop::texts() + "我的山路";
    for (const std::string& n : GameData::mapList) gui.glyphText += n;
    gui.dormant = true;  // as the game has it: built when the editor's scene opens
    engine->addModule(std::make_unique<eng::ImGuiModule>(*engine, window, gui));
    tap(kBack);
    tap({1730, 260});
    ASSERT_EQ(engine->sceneName(), "Editor");
    engine->frame(0);
    EXPECT_TRUE(engine->module<eng::ImGuiModule>()->active()) << "the editor's scene woke the GUI";
    shot("workshop");
    auto* shop = engine->scene().find("Editor")->getComponent<MapWorkshop>();
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->maps().back(), "我的山路");
}
