// The game scene's data: it loads cleanly, every reference the controller, HUD, panels and touch panel need
// is set, every button is bound to a method that exists, and the touch pads work through the real camera
// and canvas on a phone's screen.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/DieGame.h"
#include "game/EndGame.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"

namespace {

class GameSceneData : public ::testing::Test {
protected:
    void SetUp() override {
        GameControl::State = GameState::MAIN_INTERFACE;
        GameData::Type = GameType::Game_Rally;  // waits on the main panel: nothing loads
        eng::log::setEcho(false);
    }
    void TearDown() override {
        engine.reset();
        eng::log::setEcho(true);
        eng::Screen::setSize(1920, 1080);
        GameData::Type = GameType::Game_Steeplechase;
    }
    void start(const std::string& platform, int w, int h) {
        eng::Screen::setSize(w, h);
        eng::EngineConfig cfg = test::testConfig(data.path() / "data");
        cfg.platform = platform;
        cfg.seed = 1;
        engine = std::make_unique<eng::Engine>(cfg);
        eng::InputOptions io;
        io.screenSize = {static_cast<float>(w), static_cast<float>(h)};
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        engine->addModule(std::make_unique<eng::UiModule>());
        eng::log::Capture log;
        ASSERT_TRUE(engine->loadScene("GameScene"));
        engine->frame(0);
        EXPECT_EQ(log.count(eng::log::Level::Error), 0u)
            << (log.texts(eng::log::Level::Error).empty() ? "" : log.texts(eng::log::Level::Error)[0]);
        EXPECT_EQ(log.count(eng::log::Level::Warning), 0u)
            << (log.texts(eng::log::Level::Warning).empty() ? "" : log.texts(eng::log::Level::Warning)[0]);
        canvas = engine->scene().find("Game/Canvas")->getComponent<eng::Canvas>();
        canvas->layout();
        panel = engine->scene().find("Game/Canvas/MultiTouch")->getComponent<MultiTouchButtonMonitor>();
    }
    /// The screen px of the centre of a UI element.
    eng::Vec2 screenCentre(eng::Node& n) const {
        auto corners = n.getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 mid = (corners[0] + corners[2]) * 0.5f;
        return eng::Camera::main(engine->scene())->worldToScreenPoint(mid).xy();
    }

    test::TempDir data;
    std::unique_ptr<eng::Engine> engine;
    eng::Input* input = nullptr;
    eng::Canvas* canvas = nullptr;
    MultiTouchButtonMonitor* panel = nullptr;
};

}  // namespace

TEST_F(GameSceneData, EveryReferenceIsSetAndEveryButtonIsBound) {
    start("LinuxPlayer", 1920, 1080);
    auto* control = engine->scene().find("Game")->getComponent<GameControl>();
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->gameUIControl && control->cameraFollow && control->InGameBackGround &&
                control->scenes && control->multiTouchButton);
    auto* hud = control->gameUIControl.get();
    EXPECT_TRUE(hud->clutch && hud->brake && hud->throttle && hud->RPMPointer && hud->SpeedPointer &&
                hud->GearText && hud->mainInterface && hud->playGameUI && hud->gameControl &&
                hud->dieGameInUI && hud->endGameInUI);
    auto* die = hud->dieGameInUI->getComponent<DieGame>();
    ASSERT_NE(die, nullptr);
    EXPECT_TRUE(die->messageUI && die->TimeUI && die->DieNumberUI && die->ScareUI && die->revive &&
                die->excit && die->excit2 && die->continueUI && die->mask);
    auto* end = hud->endGameInUI->getComponent<EndGame>();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->m_ParticleSystem && end->TimeUI && end->DieNumberUI && end->ScareUI && end->mask);
    EXPECT_TRUE(panel->brakeButton && panel->frontButton && panel->clutchButton && panel->throttleButton &&
                panel->MoveLButton && panel->addButton && panel->subButton && panel->TextMesh &&
                panel->timeTextMesh);

    // Every binding of every button (hidden ones too) names a method its target has.
    std::vector<std::string> bound;
    for (eng::Button* b : engine->scene().find("Game")->getComponentsInChildren<eng::Button>(true)) {
        for (auto* list : {&b->onClick, &b->onPress, &b->onRelease}) {
            for (const eng::Binding& binding : *list) {
                ASSERT_TRUE(binding.target) << b->node().path();
                const eng::TypeInfo* info = eng::ComponentRegistry::instance().find(binding.component);
                ASSERT_NE(info, nullptr) << binding.component;
                EXPECT_NE(info->method(binding.method), nullptr)
                    << binding.component << "." << binding.method;
                bound.push_back(binding.method);
            }
        }
    }
    for (const char* m : {"rallyButtonFunction", "steeplechaseButtonFunction", "reviveGameDieButtonFunction",
                          "exitGameDieButtonFunction", "EndLevelButtonFunciton", "AddUIButtonFunction",
                          "SubButtonFunction", "exitGameButtonFunction", "continueButtonFunction",
                          "FReleaseBrakeDo", "FReleaseBrakeUp", "BReleaseBrakeDo", "BReleaseBrakeUp"})
        EXPECT_NE(std::find(bound.begin(), bound.end(), m), bound.end()) << m << " is bound to no button";
    // The exit button belongs to the play widgets, the mode buttons to the main panel.
    auto* exitButton = engine->scene().find("Game/Canvas/playGameUI/exitButton");
    ASSERT_NE(exitButton, nullptr);
    EXPECT_EQ(exitButton->getComponent<eng::Button>()->onClick.at(0).method, "exitGameButtonFunction");
    EXPECT_TRUE(hud->mainInterface->activeSelf());
    EXPECT_FALSE(hud->playGameUI->activeSelf());
}

TEST_F(GameSceneData, OnAPhoneTheRealPadsTakeFingersAndOnADesktopTheyHide) {
    for (const char* platform : {"LinuxPlayer", "Android"}) {
        start(platform, 2340, 1080);
        bool phone = std::string(platform) == "Android";
        eng::Node* throttle = &panel->throttleButton->node();
        eng::Node* clutch = &panel->clutchButton->node();
        EXPECT_EQ(throttle->activeSelf(), phone) << platform;
        EXPECT_EQ(panel->MoveLButton->node().activeSelf(), phone) << platform;
        if (!phone) continue;
        // The right-hand pads keep to the right edge of the wider screen.
        eng::Vec2 t = screenCentre(*throttle), c = screenCentre(*clutch);
        EXPECT_GT(t.x, 2340 - 300) << t.x;
        EXPECT_LT(c.x, 300) << c.x;
        input->injectTouch(1, eng::TouchPhase::Began, t);
        input->injectTouch(2, eng::TouchPhase::Began, c);
        engine->frame(0);
        EXPECT_NE(panel->buttonMess[1].number, -1) << "the throttle pad takes the finger on it";
        EXPECT_NE(panel->buttonMess[0].number, -1) << "the clutch pad takes the finger on it";
        input->injectTouch(1, eng::TouchPhase::Moved, t + eng::Vec2(0, 10));
        engine->frame(0);
        EXPECT_NEAR(panel->throttleMove.y, 10, 0.01f);
    }
}
