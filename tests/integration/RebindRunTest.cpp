// A run of the game scene with keys the player rebound in the settings: the bike answers the new keys and
// no longer the old ones.
#include <gtest/gtest.h>

#include "GameTest.h"

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/InputBindings.h"
#include "rigs/AutoPilot.h"

namespace {

class RebindRun : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    /// The game scene over a settings file, run until the bike is out; nullptr when it never came.
    MotoControl* ride(const std::string& settings) {
        data.write("data/settings.json", settings);
        config.dataDir = data.path() / "data";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        config.platform = "LinuxPlayer";
        eng::Engine& e = engine();
        eng::InputOptions io;
        io.builtInAxes = InputBindings::builtIn();
        input = &e.addModule(std::make_unique<eng::Input>(e, io));
        e.addModule(std::make_unique<eng::UiModule>());
        if (!e.loadScene("GameScene")) return nullptr;
        auto* control = e.scene().find("Game")->getComponent<GameControl>();
        for (int i = 0; i < 900 && GameControl::State != GameState::IN_GAME; ++i) e.frame(0);
        return control ? control->motoControl.get() : nullptr;
    }
    test::TempDir data;
    eng::Input* input = nullptr;
};

}  // namespace

TEST_F(RebindRun, TheReboundThrottleKeyOpensTheThrottle) {
    MotoControl* bike = ride(R"({"keys":{"throttle":"x","clutchOut":"l","gear1":"g"}})");
    ASSERT_NE(bike, nullptr);
    eng::Engine& e = engine();

    input->injectKey("w", true);  // the old key
    for (int i = 0; i < 5; ++i) e.frame(0);
    EXPECT_EQ(bike->Throttle, 0) << "w no longer opens the throttle";
    input->injectKey("w", false);
    input->injectKey("x", true);
    for (int i = 0; i < 5; ++i) e.frame(0);
    EXPECT_GT(bike->Throttle, 0) << "x opens it";

    // And the bike rides on the new keys: first gear on g, the clutch let out with l.
    input->injectKey("g", true);
    input->injectKey("l", true);
    float x0 = bike->carBody->position().x;
    for (int i = 0; i < 240; ++i) e.frame(0);
    EXPECT_GT(bike->carBody->position().x, x0 + 0.5f) << "the bike rode forward";
}

TEST_F(RebindRun, TheAutopilotPressesTheKeysThePlayerBound) {
    MotoControl* bike = ride(R"({"keys":{"throttle":"x","clutchOut":"l","brake":"b","leanForward":"k"}})");
    ASSERT_NE(bike, nullptr);
    engine().scene().createNode("AutoPilot")->addComponent<AutoPilot>();
    float x0 = bike->carBody->position().x;
    for (int i = 0; i < 600; ++i) engine().frame(0);
    EXPECT_GT(bike->carBody->position().x, x0 + 5) << "it rode on the bound keys";
}
