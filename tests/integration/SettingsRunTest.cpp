// The player's settings as a player changes them: in the menu's settings panel with a finger (sliders
// dragged, switches tapped), then a run started from the map list; and a run started straight into the game
// scene with a settings file. Each setting must reach what the player hears or sees: the sound groups'
// gains, the music playing under its group, the touch pads' layout, the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameTest.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "frontend/Settings.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"

namespace {

class SettingsRun : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    /// An engine as the game makes one: input, UI and (loopback) sound; a window when asked for.
    void start(const std::string& platform, bool withWindow, const std::string& settings = "") {
        if (!settings.empty()) dir.write("data/settings.json", settings);
        config = test::testConfig(dir.path() / "data", !withWindow);
        config.platform = platform;
        config.seed = 1;
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->addModule(std::make_unique<eng::Input>(*engine));
        if (withWindow) {
            eng::WindowConfig wc;
            wc.width = 1280;
            wc.height = 720;
            wc.hidden = true;
            wc.vsync = false;
            window = &engine->addModule(std::make_unique<eng::Window>(*engine, wc));
            ASSERT_TRUE(window->ok());
        } else {
            engine->screen().setSize(2340, 1080);
        }
        ui = &engine->addModule(std::make_unique<eng::UiModule>(window));
        audio = &engine->addModule(std::make_unique<eng::Audio>(eng::AudioOptions{.loopback = true}));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    /// The screen px of a point of the element at path: fx, fy fractions of its rect from its bottom left.
    eng::Vec2 pointOn(const std::string& path, float fx = 0.5f, float fy = 0.5f) {
        eng::Node* n = engine->scene().find(path);
        EXPECT_TRUE(n && n->activeInHierarchy()) << path;
        if (!n) return {};
        auto* canvas = n->getComponentInParent<eng::Canvas>();
        canvas->layout();
        auto c = n->getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 w = c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * fy;
        return canvas->camera()->worldToScreenPoint(w).xy();
    }
    /// A finger put down at p and lifted there (a tap, or a slider set where it is touched).
    void tapAt(eng::Vec2 p) {
        auto* input = engine->module<eng::Input>();
        input->injectTouch(1, eng::TouchPhase::Began, p);
        frames(1);
        input->injectTouch(1, eng::TouchPhase::Ended, p);
        frames(2);
    }
    void tap(const std::string& path) { tapAt(pointOn(path)); }
    float slider(const std::string& path) const {
        return engine->scene().find(path)->getComponent<eng::Slider>()->value;
    }

    test::TempDir dir;
    eng::Engine* engine = nullptr;
    eng::Window* window = nullptr;
    eng::UiModule* ui = nullptr;
    eng::Audio* audio = nullptr;
};

TEST_F(SettingsRun, OnAPhoneTheMenusSettingsActInTheRunThePlayerStarts) {
    start("Android", false);
    ASSERT_TRUE(engine->loadScene("UIScene"));
    frames(2);
    auto* menuMusic = engine->scene().find("Music")->getComponent<eng::AudioSource>();
    ASSERT_NE(menuMusic, nullptr);
    EXPECT_TRUE(menuMusic->isPlaying()) << "the menu has its music";
    EXPECT_EQ(menuMusic->group, eng::AudioGroup::Music);

    const std::string p = "Canvas/Menu/settings/";
    tap("Canvas/Menu/mainInterface/settingsButton");
    tapAt(pointOn(p + "musicVolume", 0.25f));
    tapAt(pointOn(p + "effectsVolume", 0.6f));
    tapAt(pointOn(p + "mobileRows/touchPadSize", 0.75f));
    tapAt(pointOn(p + "mobileRows/touchPadOpacity", 0.25f));
    tap(p + "mobileRows/leftHanded");
    EXPECT_NEAR(slider(p + "musicVolume"), 0.25f, 0.01f) << "the slider follows the finger";
    EXPECT_NEAR(audio->groupVolume(eng::AudioGroup::Music), 0.25f, 0.01f) << "while it moves";
    EXPECT_NEAR(audio->groupVolume(eng::AudioGroup::Effects), 0.6f, 0.01f);
    tap(p + "mobileRows/close");
    EXPECT_FALSE(engine->scene().find("Canvas/Menu/settings")->activeSelf());

    // The map list's play button starts the run.
    tap("Canvas/Menu/mainInterface/startButton");
    tap("Canvas/Menu/mapList/select");
    ASSERT_EQ(engine->sceneName(), "GameScene");
    frames(2);
    EXPECT_NEAR(audio->groupVolume(eng::AudioGroup::Music), 0.25f, 0.01f);
    EXPECT_NEAR(audio->groupVolume(eng::AudioGroup::Effects), 0.6f, 0.01f);
    auto* music = engine->scene().find("Game/Music")->getComponent<eng::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->isPlaying()) << "the ride has its music";
    EXPECT_EQ(music->group, eng::AudioGroup::Music);

    // The pads: larger (1.2), faint (0.4 of the scene's alpha) and mirrored (the throttle on the left).
    auto* panel = engine->scene().find("Game/Canvas/MultiTouch")->getComponent<MultiTouchButtonMonitor>();
    ASSERT_NE(panel, nullptr);
    eng::Node& throttle = panel->throttleButton->node();
    EXPECT_NEAR(throttle.localScale().x, 1.2f, 0.01f);
    EXPECT_NEAR(throttle.getComponent<eng::Image>()->color.w, 0.72f * 0.4f, 0.01f);
    eng::Vec2 t = pointOn("Game/Canvas/MultiTouch/throttleButton");
    EXPECT_LT(t.x, 2340 / 2) << "a left-handed player's throttle is under the left thumb";
    eng::Vec2 c = pointOn("Game/Canvas/MultiTouch/clutchButton");
    EXPECT_GT(c.x, 2340 / 2);
}

TEST_F(SettingsRun, ARunStartedStraightIntoTheGameSceneUsesTheSettingsFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "Mesa's GL driver leaks per context; the headless tests cover the rest";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    start("LinuxPlayer", true, R"({"musicVolume":0.3,"effectsVolume":0.5,"fullscreen":true})");
    ASSERT_FALSE(window->fullscreen());
    ASSERT_TRUE(engine->loadScene("GameScene"));
    frames(2);
    EXPECT_TRUE(window->fullscreen());
    EXPECT_FLOAT_EQ(audio->groupVolume(eng::AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio->groupVolume(eng::AudioGroup::Effects), 0.5f);
}

}  // namespace
