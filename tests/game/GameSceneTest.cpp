// The game scene's data: it loads cleanly, every reference the controller, HUD, panels and touch panel need
// is set, every button is bound to a method that exists, and the touch pads work through the real camera
// and canvas on a phone's screen.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <array>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "frontend/Settings.h"
#include "game/DieGame.h"
#include "game/EndGame.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"

namespace {

class GameSceneData : public test::GameTest {
protected:
    void SetUp() override {
        GameData::Type = GameType::Game_Rally;  // waits on the main panel: nothing loads
        eng::log::setEcho(false);
    }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    /// settings: the text of the player's settings file, none when empty.
    void start(const std::string& platform, int w, int h, const std::string& settings = "") {
        dropEngine();
        std::filesystem::remove(data.path() / "data" / Settings::kFileName);
        if (!settings.empty()) data.write("data/" + std::string(Settings::kFileName), settings);
        config.dataDir = data.path() / "data";
        config.platform = platform;
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->screen().setSize(w, h);
        eng::InputOptions io;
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

    /// The seven controls' boxes on the screen (px) and their pictures' alphas (the control's, then its
    /// children's), in the order front, rear, clutch, throttle, lean, gear up, gear down.
    struct Look {
        std::array<eng::Rect, 7> box;
        std::array<std::vector<float>, 7> alpha;
    };
    Look look() const {
        Look l;
        eng::Camera* cam = eng::Camera::main(engine->scene());
        eng::Button* b[7] = {panel->frontButton.get(),    panel->brakeButton.get(), panel->clutchButton.get(),
                             panel->throttleButton.get(), panel->MoveLButton.get(), panel->addButton.get(),
                             panel->subButton.get()};
        for (int k = 0; k < 7; ++k) {
            auto c = b[k]->getComponent<eng::RectTransform>()->worldCorners();
            eng::Vec2 p = cam->worldToScreenPoint(c[0]).xy(), q = cam->worldToScreenPoint(c[2]).xy();
            l.box[k] = {std::min(p.x, q.x), std::min(p.y, q.y), std::fabs(q.x - p.x), std::fabs(q.y - p.y)};
            for (eng::Image* img : b[k]->node().getComponentsInChildren<eng::Image>(true))
                l.alpha[k].push_back(img->color.w);
        }
        return l;
    }

    test::TempDir data;
    eng::Engine* engine = nullptr;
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
                ASSERT_TRUE(binding.resolve(b->node())) << b->node().path();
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
    EXPECT_EQ(exitButton->getComponent<eng::Button>()->onClick.at(0).resolve(*exitButton), hud)
        << "the play widgets' template reaches the HUD it is built under";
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

TEST_F(GameSceneData, TheTouchPadsFollowThePlayersSettings) {
    // Each setting against the scene's own layout on the same screen: the boxes mirrored about the screen's
    // middle, scaled about the corner each control keeps to (a wide phone and a 4:3 tablet, where large pads
    // are held back to fit), the pictures' alpha times the opacity.
    struct Case {
        const char* what;
        int w, h;
        const char* settings;
        bool mirrored;
        float scale;  // expected factor on every box's size
        float opacity;
    };
    const Case cases[] = {
        {"left-handed", 2340, 1080, R"({"leftHanded":true})", true, 1, 1},
        {"large pads", 2340, 1080, R"({"touchPadSize":1.4})", false, 1.4f, 1},
        {"small pads", 2340, 1080, R"({"touchPadSize":0.6})", false, 0.6f, 1},
        {"faint pads", 2340, 1080, R"({"touchPadOpacity":0.2})", false, 1, 0.2f},
        {"all three", 2340, 1080, R"({"leftHanded":true,"touchPadSize":1.4,"touchPadOpacity":0.2})", true,
         1.4f, 0.2f},
        {"large pads on a 4:3 screen are held back to fit", 1440, 1080, R"({"touchPadSize":1.4})", false, 0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start("Android", c.w, c.h);
        const Look plain = look();
        start("Android", c.w, c.h, c.settings);
        const Look now = look();
        float scale = c.scale;
        if (scale == 0) {  // held back: larger than the scene's, smaller than asked, the same for all seven
            scale = now.box[0].width / plain.box[0].width;
            EXPECT_GT(scale, 1.05f);
            EXPECT_LT(scale, 1.39f);
        }
        for (int k = 0; k < 7; ++k) {
            SCOPED_TRACE(k);
            const eng::Rect& p = plain.box[k];
            const eng::Rect& n = now.box[k];
            EXPECT_NEAR(n.width, p.width * scale, 0.5f);
            EXPECT_NEAR(n.height, p.height * scale, 0.5f);
            // Its corner's distance to the box scales too: the bottom edge and the edge away from the side.
            EXPECT_NEAR(n.y, p.y * scale, 0.5f);
            bool leftSide = p.center().x < c.w / 2.0f;
            float fromSide = leftSide ? p.x : c.w - p.xMax();
            float nowFromSide = c.mirrored == leftSide ? c.w - n.xMax() : n.x;
            EXPECT_NEAR(nowFromSide, fromSide * scale, 0.5f);
            EXPECT_GE(n.x, 0);
            EXPECT_GE(n.y, 0);
            EXPECT_LE(n.xMax(), c.w + 0.01f);
            EXPECT_LE(n.yMax(), c.h + 0.01f);
            ASSERT_EQ(now.alpha[k].size(), plain.alpha[k].size());
            for (size_t i = 0; i < now.alpha[k].size(); ++i)
                EXPECT_NEAR(now.alpha[k][i], plain.alpha[k][i] * c.opacity, 1e-5f);
        }
        // The controls of the two sides stay apart.
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                const eng::Rect &a = now.box[i], &b = now.box[j];
                if (i == j || (a.center().x < c.w / 2.0f) == (b.center().x < c.w / 2.0f)) continue;
                EXPECT_FALSE(a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax())
                    << i << " " << j;
            }
        // A finger takes the throttle pad where it now stands (on the left for a left-handed player).
        eng::Vec2 t = now.box[3].center();
        EXPECT_EQ(t.x < c.w / 2.0f, c.mirrored);
        input->injectTouch(1, eng::TouchPhase::Began, t);
        engine->frame(0);
        EXPECT_NE(panel->buttonMess[1].number, -1) << "the throttle pad takes the finger on it";
        EXPECT_EQ(panel->buttonMess[0].number, -1);
    }
}

TEST_F(GameSceneData, TheModeButtonsDoNothingWhileAMapLoads) {
    GameData::Type = GameType::Game_Steeplechase;
    GameData::MapName = "田园";
    start("LinuxPlayer", 1920, 1080);
    auto* control = engine->scene().find("Game")->getComponent<GameControl>();
    ASSERT_TRUE(control->loadUnderWay());
    eng::Node* bar = engine->scene().find("Game/Canvas/mainInterface/progressBar");
    auto* slider = bar->getComponent<eng::Slider>();
    for (int i = 0; i < 20; ++i) engine->frame(0);
    const float before = slider->value;
    ASSERT_GT(before, 0.5f) << "the pieces are being built";
    auto* ui = engine->module<eng::UiModule>();
    eng::log::Capture log;
    int id = 7;
    for (const char* name : {"steeplechaseButton", "steeplechaseButton"}) {
        canvas->layout();
        eng::Vec2 at = screenCentre(*engine->scene().find(std::string("Game/Canvas/mainInterface/") + name));
        ASSERT_EQ(ui->hitTest(engine->scene(), at)->node().name(), name);
        ui->push({id, eng::PointerEvent::Phase::Down, at});
        ui->push({id++, eng::PointerEvent::Phase::Up, at});
        engine->frame(0);
        EXPECT_TRUE(bar->activeInHierarchy()) << name << " hid the bar";
        EXPECT_GE(slider->value, before) << name << " started the load again";
        EXPECT_EQ(GameControl::State, GameState::IN_GAME_LOAD) << name;
    }
    EXPECT_FALSE(log.contains("路径")) << "no second load began";
    for (int i = 0; i < 400 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME) << "the first load went on to the ride";
    EXPECT_FALSE(control->loadUnderWay());
}

TEST_F(GameSceneData, ThePlatformLabelIsDrawnUnderEveryPanel) {
    start("Android", 2340, 1080);
    auto* control = engine->scene().find("Game")->getComponent<GameControl>();
    ASSERT_TRUE(control->platformLabel);
    EXPECT_EQ(control->platformLabel->text, "Platform: Android");
    // The canvas draws its children in order: the label first, so each panel and its cover come over it.
    eng::Node* canvasNode = engine->scene().find("Game/Canvas");
    ASSERT_FALSE(canvasNode->children().empty());
    EXPECT_EQ(canvasNode->children().front(), &control->platformLabel->node());
}
