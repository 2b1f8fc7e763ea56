// Held keys across a crash and a revive, in the game scene through the real input path: the keys go to the
// input module, the crash panel's revive button is pressed the way a mouse presses it, and the revived bike
// reads the keys as they are when its run begins, whatever was pressed or let go while the panel was up.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/PointerEvent.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"

namespace {

class ReviveInput : public test::GameTest {
protected:
    void SetUp() override {
        eng::log::setEcho(false);
        config.dataDir = data.path() / "data";
        config.platform = "LinuxPlayer";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->screen().setSize(1280, 720);
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
        ui = &engine->addModule(std::make_unique<eng::UiModule>());
        GameData::Type = GameType::Game_Rally;
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        ASSERT_TRUE(control);
        engine->frame(0);
        engine->scene().find("Game/Canvas")->getComponent<GameUIControl>()->rallyButtonFunction();
        engine->frame(0);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    MotoControl& bike() const { return *control->motoControl.get(); }
    /// A click on the crash panel's revive button, through the UI as the mouse gives it.
    void pressRevive() {
        eng::Node* button = engine->scene().find("Game/Canvas/dieGameInUI/revive");
        ASSERT_TRUE(button && button->activeInHierarchy());
        auto* canvas = button->getComponentInParent<eng::Canvas>();
        canvas->layoutIfStale();
        auto c = button->getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 mid = canvas->camera()->worldToScreenPoint((c[0] + c[2]) * 0.5f);
        ui->push({1, eng::PointerEvent::Phase::Down, {mid.x, mid.y}});
        ui->push({1, eng::PointerEvent::Phase::Up, {mid.x, mid.y}});
        frames(1);
    }
    /// A crash reported as the rider's sensor reports it, then some frames of the crash panel.
    void crash() {
        control->dieGameStop(false);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME_DIE);
        frames(30);
    }

    test::TempDir data;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    eng::UiModule* ui = nullptr;
    GameControl* control = nullptr;
};

}  // namespace

TEST_F(ReviveInput, KeysLetGoWhileTheCrashPanelWasUpAreUpInTheRevivedRun) {
    input->injectKey("space", true);
    input->injectKey("w", true);
    frames(40);
    ASSERT_GT(bike().BBrake, 0.9f) << "space brakes";
    ASSERT_EQ(bike().Throttle, 100) << "w opens the throttle";
    crash();
    input->injectKey("space", false);  // let go behind the panel
    input->injectKey("w", false);
    frames(10);
    pressRevive();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    frames(1);
    EXPECT_EQ(bike().BBrake, 0) << "the revived bike is not braked, from its first frame";
    EXPECT_EQ(bike().FBrake, 0);
    frames(30);
    EXPECT_EQ(bike().BBrake, 0);
    EXPECT_EQ(bike().Throttle, 0) << "nor does its throttle open";
    // And the brake still works afterwards.
    input->injectKey("space", true);
    frames(40);
    EXPECT_GT(bike().BBrake, 0.9f);
}

TEST_F(ReviveInput, KeysPressedWhileTheCrashPanelWasUpActInTheRevivedRun) {
    crash();
    input->injectKey("space", true);  // pressed behind the panel and held through the revive
    input->injectKey("w", true);
    frames(10);
    pressRevive();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    frames(40);
    EXPECT_GT(bike().BBrake, 0.9f) << "the held brake key brakes";
    EXPECT_GT(bike().FBrake, 0.9f);
    EXPECT_EQ(bike().Throttle, 100) << "the held throttle key opens the throttle";
    input->injectKey("space", false);
    frames(40);
    EXPECT_EQ(bike().BBrake, 0);
}
