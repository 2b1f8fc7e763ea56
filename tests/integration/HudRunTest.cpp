// The HUD over a real run of the game scene: the first ride's hint (a new save only, gone once the bike
// moves), the score and the bar to the finish flag, and a layout that leaves the bike and the course just
// ahead of it in view on desktop and phone screens.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <algorithm>
#include <functional>
#include <string>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/RunGuide.h"
#include "level/scene.h"

namespace {

class HudRun : public test::GameTest {
protected:
    void SetUp() override {
        eng::log::setEcho(false);
        GameData::Type = GameType::Game_Rally;
    }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    /// A rally run of the game scene on a w x h screen, the bike spawned and left to settle for `settle`
    /// frames. save: the save file's text, none when empty (a new save).
    void startRally(const std::string& platform, int w = 1920, int h = 1080, const std::string& save = "",
                    int settle = 90) {
        dropEngine();
        GameControl::State = GameState::MAIN_INTERFACE;
        GameData::Type = GameType::Game_Rally;
        FileOperator::playData.reset();
        if (!save.empty()) data.write("data/playerData.json", save);
        config.dataDir = data.path() / "data";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        config.platform = platform;
        engine = &GameTest::engine();
        engine->screen().setSize(w, h);
        eng::InputOptions io;
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
        level = engine->scene().find("Game/Level")->getComponent<scene>();
        ASSERT_TRUE(control && hud && level);
        engine->frame(0);
        hud->rallyButtonFunction();
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
        for (int i = 0; i < settle; ++i) engine->frame(0);
    }
    bool hintShown() const { return hud->hintText && hud->hintText->node().activeInHierarchy(); }
    std::string saved() const {
        engine->writer().finish();
        std::string s;
        eng::files::readText(data.path() / "data" / "playerData.json", s);
        return s;
    }
    /// Rides off as a player does: first gear, the clutch let out and the throttle opened.
    void rideOff(int frames) {
        input->injectKey("1", true);
        input->injectKey("e", true);
        input->injectKey("w", true);
        for (int i = 0; i < frames; ++i) engine->frame(0);
        input->injectKey("1", false);
        input->injectKey("w", false);
        input->injectKey("e", false);
    }
    float bikeX() const { return control->motoControl->carBody->position().x; }

    test::TempDir data;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    GameControl* control = nullptr;
    GameUIControl* hud = nullptr;
    scene* level = nullptr;
};

const char* kOldSave = R"({"currectMoto":"J125","goldCoin":4321,"motoList":["J125"]})";

}  // namespace

TEST_F(HudRun, TheFirstRideOfANewSaveShowsHowToRideOffUntilTheBikeMoves) {
    startRally("LinuxPlayer");
    ASSERT_TRUE(hintShown()) << "a new save's first run shows the hint";
    EXPECT_EQ(hud->hintText->text, "按住 E 松开离合，W 加油门\n方向键压车重心") << "the default keys";
    rideOff(360);
    ASSERT_GT(std::abs(bikeX()), RunGuide::kMovedOff) << "the bike rode off";
    EXPECT_FALSE(hintShown()) << "the hint goes once the bike has moved";
    EXPECT_FALSE(FileOperator::playData->firstRide);
    EXPECT_EQ(saved().find("firstRide"), std::string::npos) << "the save keeps that the first ride is over";

    // The next run of the same save shows no hint, and neither does a player's save from before the hint.
    startRally("LinuxPlayer");
    EXPECT_FALSE(hintShown());
    std::filesystem::remove(data.path() / "data" / "playerData.json");
    startRally("LinuxPlayer", 1920, 1080, kOldSave);
    EXPECT_FALSE(hintShown()) << "an existing player has ridden before";
    EXPECT_EQ(FileOperator::playData->goldCoin, 4321);
}

TEST_F(HudRun, OnAPhoneTheHintSpeaksOfThePads) {
    startRally("Android");
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(hud->hintText->text, RunGuide::kTouchHint);
}

TEST_F(HudRun, TheScoreAndTheBarToTheFinishShowDuringTheRun) {
    startRally("LinuxPlayer", 1920, 1080, kOldSave);
    ASSERT_TRUE(hud->scoreText && hud->runProgress);
    EXPECT_TRUE(hud->scoreText->node().activeInHierarchy());
    EXPECT_EQ(hud->scoreText->text, "得分 0");
    control->PickProps("prop500(Clone)");
    engine->frame(0);
    ASSERT_GT(control->scoreNumber, 0);
    EXPECT_EQ(hud->scoreText->text, "得分 " + std::to_string(static_cast<int>(control->scoreNumber)));

    ASSERT_TRUE(level->finishX().has_value()) << "the rally course ends at a flag";
    const float finish = *level->finishX();
    EXPECT_GT(finish, 1000);
    EXPECT_TRUE(hud->runProgress->node().activeInHierarchy());
    EXPECT_NEAR(hud->runProgress->value, 0, 0.002f) << "at the start";
    const float start = control->motoControl->node().position().x;
    rideOff(480);
    const float x = control->motoControl->node().position().x;
    ASSERT_GT(x, start + 3) << "the bike rode on";
    EXPECT_NEAR(hud->runProgress->value, RunGuide::share(start, finish, x), 0.0011f);
    EXPECT_GT(hud->runProgress->value, 0);
}

TEST(RunGuideHint, NamesTheKeysThePlayerBound) {
    EXPECT_EQ(RunGuide::desktopHint({}), "按住 E 松开离合，W 加油门\n方向键压车重心");
    EXPECT_EQ(RunGuide::desktopHint({"X", "Up", "A", "D"}), "按住 X 松开离合，Up 加油门\nA D 压车重心");
}

TEST(RunGuideShare, IsTheShareOfTheWayFromStartToFinish) {
    EXPECT_FLOAT_EQ(RunGuide::share(0, 100, 25), 0.25f);
    EXPECT_FLOAT_EQ(RunGuide::share(-16, 84, 34), 0.5f);
    EXPECT_FLOAT_EQ(RunGuide::share(0, 100, -3), 0) << "rolled back behind the start";
    EXPECT_FLOAT_EQ(RunGuide::share(0, 100, 130), 1) << "past the flag";
    EXPECT_FLOAT_EQ(RunGuide::share(5, 5, 5), 1) << "no way to go";
}

// The rider and the course just ahead (from the rider's back to 3 m ahead of the bike's body, from under
// its wheels to the top of the helmet and a little room above it) must lie clear of every widget the HUD
// draws during a run, on desktop and phone layouts of common screens, with the camera as close as it comes
// (a bike standing). The first ride's hint, shown only while the bike stands at the start, is left out.
TEST_F(HudRun, TheHudLeavesTheBikeAndTheCourseJustAheadInView) {
    struct Screen {
        int w, h;
    };
    for (const char* platform : {"LinuxPlayer", "Android"}) {
        for (Screen s : {Screen{1280, 720}, Screen{1920, 1080}, Screen{2340, 1080}}) {
            SCOPED_TRACE(std::string(platform) + " " + std::to_string(s.w) + "x" + std::to_string(s.h));
            startRally(platform, s.w, s.h, kOldSave);
            auto* canvas = engine->scene().find("Game/Canvas")->getComponent<eng::Canvas>();
            canvas->layout();
            eng::Camera* cam = eng::Camera::main(engine->scene());
            ASSERT_NE(cam, nullptr);
            auto screenBox = [&](const std::array<eng::Vec3, 4>& corners) {
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (const eng::Vec3& c : corners) {
                    eng::Vec2 p = cam->worldToScreenPoint(c).xy();
                    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
                }
                return eng::Rect{x0, y0, x1 - x0, y1 - y0};
            };
            const eng::Vec3 b = control->motoControl->carBody->position();
            const eng::Rect path =
                screenBox({eng::Vec3{b.x - 0.3f, b.y - 0.9f, 0}, eng::Vec3{b.x + 3, b.y - 0.9f, 0},
                           eng::Vec3{b.x + 3, b.y + 2.1f, 0}, eng::Vec3{b.x - 0.3f, b.y + 2.1f, 0}});
            ASSERT_GT(path.width, 0);
            int checked = 0;
            for (const char* group : {"Game/Canvas/playGameUI", "Game/Canvas/MultiTouch"}) {
                eng::Node* root = engine->scene().find(group);
                ASSERT_NE(root, nullptr);
                auto widgets = root->getComponentsInChildren<eng::RectTransform>();
                for (eng::RectTransform* rt : widgets) {
                    eng::Node& n = rt->node();
                    if (&n == root || (hud->hintText && &n == &hud->hintText->node())) continue;
                    auto* text = n.getComponent<eng::Text>();
                    if (!n.getComponent<eng::Image>() && !(text && !text->text.empty())) continue;
                    const eng::Rect box = screenBox(rt->worldCorners());
                    const bool overlaps = box.x < path.x + path.width && path.x < box.x + box.width &&
                                          box.y < path.y + path.height && path.y < box.y + box.height;
                    EXPECT_FALSE(overlaps)
                        << n.path() << " at (" << box.x << ", " << box.y << ") " << box.width << " x "
                        << box.height << " covers the path (" << path.x << ", " << path.y << ") "
                        << path.width << " x " << path.height;
                    ++checked;
                }
            }
            EXPECT_GT(checked, 8) << "the dials, levers and pads were looked at";
        }
    }
}
