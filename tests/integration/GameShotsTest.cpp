// The game scene drawn offscreen, on a desktop and on a phone's screen: the HUD over a run, the crash panel
// and the finish panel; the ghost of a best run, the finish panel's record line and the menu's replay list.
// The pictures are kept in <temp>/dirtridge-shots/ for a look.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "frontend/ReplayListUI.h"
#include "frontend/UISceneControl.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/ReplayGhost.h"

// Mesa's software GL driver leaks a few bytes per context and is unloaded before the leak checker can name
// it, so this program runs without the leak check when built with the address sanitizer.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Px = std::array<uint8_t, 4>;

struct Screen {
    const char* platform;
    int w, h;
};

class GameShots : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        eng::log::setEcho(false);
        GameData::Type = GameType::Game_Rally;
        shots = std::filesystem::temp_directory_path() / "dirtridge-shots";
        std::filesystem::create_directories(shots);
    }
    void TearDown() override {
        engine.reset();
        eng::log::setEcho(true);
    }
    void start() {
        const Screen& s = GetParam();
        eng::EngineConfig cfg = test::testConfig(data.path() / "data", false);
        cfg.platform = s.platform;
        cfg.seed = 3;
        engine = std::make_unique<eng::Engine>(cfg);
        eng::WindowConfig wc;
        wc.width = s.w;
        wc.height = s.h;
        wc.hidden = true;
        wc.vsync = false;
        window = &engine->addModule(std::make_unique<eng::Window>(*engine, wc));
        ASSERT_TRUE(window->ok());
        engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::Renderer>());
        engine->addModule(std::make_unique<eng::UiModule>(window));
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
    }
    /// Draws a frame, keeps its picture as <platform>-<name>.png and its pixels for at().
    void shoot(const std::string& name) {
        window->requestCapture();
        window->requestScreenshot(shots / (std::string(GetParam().platform) + "-" + name + ".png"));
        engine->frame(0);
        ASSERT_TRUE(window->screenshotSaved());
    }
    /// The pixel at a point of a UI element's rectangle (fractions from its bottom left; the middle by
    /// default).
    Px at(const std::string& path, float fx = 0.5f, float fy = 0.5f) const {
        auto* rt = engine->scene().find(path)->getComponent<eng::RectTransform>();
        auto c = rt->worldCorners();
        eng::Vec3 w = c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * fy;
        eng::Vec3 s = eng::Camera::main(engine->scene())->worldToScreenPoint(w);
        return window->capturedPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    Px centre() const { return window->capturedPixel(window->width() / 2, window->height() / 2); }

    test::GameClassWide classWide;  // made first, gone last
    test::TempDir data;
    std::filesystem::path shots;
    std::unique_ptr<eng::Engine> engine;
    eng::Window* window = nullptr;
    GameControl* control = nullptr;
    GameUIControl* hud = nullptr;
};

}  // namespace

TEST_P(GameShots, TheHudOverARunAndThePanelsOverIt) {
    start();
    engine->frame(0);
    hud->rallyButtonFunction();
    for (int i = 0; i < 150; ++i) engine->frame(0);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);

    shoot("run");
    Px runCentre = centre();
    Px dial = at("Game/Canvas/playGameUI/speedDial");
    bool phone = std::string(GetParam().platform) == "Android";
    auto* pads = engine->scene().find("Game/Canvas/MultiTouch")->getComponent<MultiTouchButtonMonitor>();
    Px lean = at("Game/Canvas/MultiTouch/MoveLButton");
    pads->MoveLButton->node().setActive(!phone);
    engine->scene().find("Game/Canvas/playGameUI/speedDial")->setActive(false);
    shoot("run-switched");
    EXPECT_NE(at("Game/Canvas/MultiTouch/MoveLButton"), lean) << "the lean pad is drawn only on a phone";
    EXPECT_NE(at("Game/Canvas/playGameUI/speedDial"), dial) << "the speed dial is drawn";
    pads->MoveLButton->node().setActive(phone);
    engine->scene().find("Game/Canvas/playGameUI/speedDial")->setActive(true);

    control->dieGameStop(false);
    shoot("crash");
    EXPECT_NE(centre(), runCentre);
    Px revive = at("Game/Canvas/dieGameInUI/revive", 0.5f, 0.82f);
    EXPECT_TRUE(revive[1] > revive[0] && revive[1] > revive[2]) << "the green revive button shows";

    control->LeverClearance();
    // The finish panel comes up a moment after the finish; then the confetti falls into view.
    for (int i = 0; i < static_cast<int>(GameControl::kFinishPanelDelay * 120) + 90; ++i) engine->frame(0);
    shoot("finish");
    EXPECT_NE(centre(), runCentre);
    EXPECT_FALSE(engine->scene().find("Game/Canvas/dieGameInUI")->activeSelf());
    EXPECT_TRUE(engine->scene().find("Game/Canvas/endGameInUI")->activeSelf());
    Px leave = at("Game/Canvas/endGameInUI/excit", 0.5f, 0.82f);
    EXPECT_TRUE(leave[0] > leave[1] && leave[0] > leave[2]) << "the red leave button shows";
}

INSTANTIATE_TEST_SUITE_P(Screens, GameShots,
                         ::testing::Values(Screen{"LinuxPlayer", 1280, 720}, Screen{"Android", 2340, 1080}),
                         [](const auto& p) { return std::string(p.param.platform); });

// The ghost of the best run of 田园 (the committed ride) riding ahead of a bike that stands still, the finish
// panel's record line, the menu's replay list with that run picked, and the map list's best time.
TEST_P(GameShots, TheGhostTheRecordLineAndTheReplayList) {
    GameData::Type = GameType::Game_Steeplechase;
    GameData::MapName = "田园";
    const std::filesystem::path shelf = data.path() / "data" / "Replays";
    std::filesystem::create_directories(shelf);
    std::filesystem::copy_file(
        std::filesystem::path(DR_ASSET_ROOT_SOURCE) / "replays" / "steeplechase-田园.drreplay",
        shelf / "田园-J125-20261226-020941.drreplay");
    // Its record, as the finish that kept it wrote it.
    std::ofstream(data.path() / "data" / "records.json")
        << R"({"maps": {"田园": {"timeMs": 81960, "bike": "J125", "replay": "田园-J125-20261226-020941.drreplay",
                    "at": 1766714981, "score": 4500}}})";
    start();
    for (int i = 0; i < 2000 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    for (int i = 0; i < 200; ++i) engine->frame(0);  // the ghost rides off, the bike stands
    ReplayGhost* ghost = nullptr;
    for (eng::Node* root : engine->scene().roots())
        if (auto* g = root->getComponent<ReplayGhost>()) ghost = g;
    ASSERT_NE(ghost, nullptr) << "the best run of 田园 on the J125 rides along";
    shoot("ghost");
    EXPECT_GE(ghost->currentAlpha(), ghost->overlapAlpha);
    EXPECT_LE(ghost->currentAlpha(), ghost->alpha) << "translucent, fainter still over the bike";
    auto* mark = engine->scene().find("Game/Canvas/playGameUI/ghostMark");
    EXPECT_TRUE(mark && mark->activeInHierarchy()) << "the HUD says how far behind";

    control->LeverClearance();
    for (int i = 0; i < static_cast<int>(GameControl::kFinishPanelDelay * 120) + 90; ++i) engine->frame(0);
    shoot("finish-record");
    EXPECT_TRUE(engine->scene().find("Game/Canvas/endGameInUI/recordUI")->activeInHierarchy());
    EXPECT_NE(engine->scene()
                  .find("Game/Canvas/endGameInUI/recordUI")
                  ->getComponent<eng::Text>()
                  ->text.find("新纪录！快了"),
              std::string::npos);

    hud->EndLevelButtonFunciton();
    engine->frame(0);
    engine->frame(0);
    ASSERT_EQ(engine->sceneName(), "UIScene");
    auto* menu = engine->scene().find("Canvas/Menu")->getComponent<UISceneControl>();
    menu->replaysButtonFunction();
    engine->scene().find("Canvas/Menu")->getComponent<ReplayListUI>()->pick(1);
    for (int i = 0; i < 5; ++i) engine->frame(0);
    shoot("replay-list");
    EXPECT_TRUE(engine->scene().find("Canvas/Menu/replays/row1")->activeInHierarchy());

    // The map list under it: 田园's best time, the new one, under its picture.
    engine->scene().find("Canvas/Menu")->getComponent<ReplayListUI>()->closeButtonFunction();
    menu->steeplechaseButtonFunction();
    for (int i = 0; i < 5; ++i) engine->frame(0);
    shoot("map-list");
    EXPECT_NE(
        engine->scene().find("Canvas/Menu/mapList/details")->getComponent<eng::Text>()->text.find("0:01.68"),
        std::string::npos);
}
