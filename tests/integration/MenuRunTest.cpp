// The game as a whole, headless: it starts in the menu, a map is chosen, its course loads and the bike rides
// into a crash, the run is left, and the menu that comes back shows the gold that the save file holds, which
// then buys a bike.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "GameTest.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/Garage.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"

namespace {

class Game {
public:
    Game() {
        dir.write("data/playerData.json", R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})");
        engine = test::makeEngine(dir);
        engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::UiModule>());
    }
    ~Game() { engine.reset(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) engine->frame(0);
        return done();
    }
    eng::Node* find(const std::string& path) const { return engine->scene().find(path); }
    /// A tap in the middle of the button at path, as a finger would give it.
    void tap(const std::string& path) {
        eng::Node* n = find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->activeInHierarchy()) << path;
        auto* canvas = n->getComponentInParent<eng::Canvas>();
        ASSERT_NE(canvas, nullptr) << path;
        canvas->layout();
        auto c = n->getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 mid = canvas->camera()->worldToScreenPoint((c[0] + c[2]) * 0.5f);
        auto* ui = engine->module<eng::UiModule>();
        ui->push({1, eng::PointerEvent::Phase::Down, {mid.x, mid.y}});
        ui->push({1, eng::PointerEvent::Phase::Up, {mid.x, mid.y}});
        frames(2);
    }
    std::string text(const std::string& path) const {
        eng::Node* n = find(path);
        auto* t = n ? n->getComponent<eng::Text>() : nullptr;
        return t ? t->text : "<no text at " + path + ">";
    }
    /// The save file on the disk, once the writes in line have landed.
    std::string saveFile() const {
        if (engine) engine->writer().finish();
        std::string s;
        eng::files::readText(dir.path() / "data" / "playerData.json", s);
        return s;
    }

    test::GameClassWide classWide;  // made first, gone last
    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace

TEST(MenuRun, ChooseAMapCrashLeaveAndSpendTheGold) {
    Game g;
    ASSERT_TRUE(g.engine->loadScene("UIScene"));
    g.frames(2);
    EXPECT_EQ(g.text("Canvas/Menu/mainInterface/goldBalance/gold"), "100");

    // The map list, forward to the second map, play.
    g.tap("Canvas/Menu/mainInterface/startButton");
    g.tap("Canvas/Menu/mapList/next");
    EXPECT_EQ(g.text("Canvas/Menu/mapList/mapName"), "荒村");
    g.tap("Canvas/Menu/mapList/select");
    ASSERT_EQ(g.engine->sceneName(), "GameScene");
    EXPECT_EQ(GameData::MapName, "荒村");
    // The run: the map loads, the bike spawns; thirteen props of 500 for the rider's waist, then the bike is
    // thrown over so that the rider lands on his back.
    auto* game = g.find("Game")->getComponent<GameControl>();
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(g.runUntil([] { return GameControl::State == GameState::IN_GAME; }, 1200))
        << "the map never finished loading";
    ASSERT_NE(game->motoControl.get(), nullptr);
    for (int i = 0; i < 13; ++i) game->PickProps("prop500(Clone)");
    const int score = static_cast<int>(game->scoreNumber);
    ASSERT_GT(score, 0);
    g.frames(240);  // down from the spawn height onto the course
    auto crashed = [] { return GameControl::State == GameState::IN_GAME_DIE; };
    for (int attempt = 0; attempt < 4 && !crashed(); ++attempt) {
        auto* body = game->motoControl ? game->motoControl->phy2D.get() : nullptr;
        ASSERT_NE(body, nullptr);
        body->setVelocity({0, 6});
        body->setAngularVelocity(500);
        g.runUntil(crashed, 360);
    }
    ASSERT_TRUE(crashed()) << "the rider never came down";
    g.frames(2);

    // Leave from the result panel: the menu comes back with the gold the save file holds.
    g.tap("Game/Canvas/dieGameInUI/excit");
    ASSERT_EQ(g.engine->sceneName(), "UIScene");
    g.frames(2);
    const int gold = 100 + score;
    EXPECT_EQ(g.saveFile(),
              R"({"currectMoto":"J125","goldCoin":)" + std::to_string(gold) + R"(,"motoList":["J125"]})");
    EXPECT_EQ(g.text("Canvas/Menu/mainInterface/goldBalance/gold"), std::to_string(gold));

    // The garage: miniY110 if the gold allows, else the too-little-gold message.
    g.tap("Canvas/Menu/mainInterface/garageButton");
    EXPECT_EQ(g.text("Canvas/Menu/garage/goldBalance/gold"), std::to_string(gold));
    g.tap("Canvas/Menu/garage/next");
    g.tap("Canvas/Menu/garage/select");
    g.tap("Canvas/Menu/garage/buyMessageUI/ok");
    auto* garage = g.find("Canvas/Menu/garage")->getComponent<Garage>();
    if (gold >= 6800) {
        EXPECT_EQ(garage->selectText(), "选择");
        EXPECT_EQ(g.saveFile(), R"({"currectMoto":"J125","goldCoin":)" + std::to_string(gold - 6800) +
                                    R"(,"motoList":["J125","miniY110"]})");
        g.tap("Canvas/Menu/garage/buyMessageUI/ok2");
        g.tap("Canvas/Menu/garage/select");
        EXPECT_EQ(garage->selectText(), "已选择");
        EXPECT_EQ(FileOperator::playData->currectMoto, "miniY110");
    } else {
        EXPECT_TRUE(g.find("Canvas/Menu/garage/buyMessageUI/buyNoMText")->activeInHierarchy());
        EXPECT_EQ(g.text("Canvas/Menu/garage/goldBalance/gold"), std::to_string(gold));
    }

    // The chosen bike rides in the next run.
    g.tap("Canvas/Menu/garage/exit");
    g.tap("Canvas/Menu/mainInterface/startButton");
    EXPECT_EQ(g.text("Canvas/Menu/mapList/mapName"), "荒村") << "the list opens at the map last chosen";
    g.tap("Canvas/Menu/mapList/select");
    ASSERT_EQ(g.engine->sceneName(), "GameScene");
    g.frames(2);
    EXPECT_EQ(FileOperator::playData->currectMoto, gold >= 6800 ? "miniY110" : "J125");
}
