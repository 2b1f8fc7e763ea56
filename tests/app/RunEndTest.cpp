// --until-end in the game scene: the run stops at the end of the frame in which it ended, and the summary
// says how; a crash the autopilot will revive, or the exit question, is no end.
#include <gtest/gtest.h>

#include <functional>

#include "GameTest.h"
#include "app/RunEndWatch.h"
#include "bike/MotoControl.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "rigs/AutoPilot.h"

namespace {

// Rides a rally in the game scene with app::RunEndWatch added to the engine and checks, for
// several ways a run can end or go on, what is reported and whether the engine quits. Each case
// begins with startRally(), which builds the engine, loads the scene, presses the rally button and
// expects the state IN_GAME; the test then acts on GameControl, steps one frame and reads ended()
// and quitting(). The control and pilot pointers lead into the scene, so they are dead once
// dropEngine() has run.
class UntilEnd : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        // The engine goes while the echo is still off, so its teardown adds nothing to the test
        // output.
        dropEngine();
        eng::log::setEcho(true);
    }
    /// A rally under way in the game scene, watched as --until-end watches it.
    void startRally(bool autopilot) {
        // The settings must be changed before the engine is first asked for, as it is made from
        // them then. The call below is qualified because the engine member hides the function.
        config.dataDir = data.path() / "data";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::UiModule>());
        engine->addModule(std::make_unique<app::RunEndWatch>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        ASSERT_TRUE(control);
        if (autopilot) pilot = engine->scene().createNode("AutoPilot")->addComponent<AutoPilot>();
        engine->frame(0);
        engine->scene().find("Game/Canvas")->getComponent<GameUIControl>()->rallyButtonFunction();
        engine->frame(0);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    }
    std::string ended() const {
        const eng::Json* e = engine->reportValues().get("ended");
        return e && e->isString() ? e->asString() : "(none)";
    }

    test::TempDir data;
    eng::Engine* engine = nullptr;
    GameControl* control = nullptr;
    AutoPilot* pilot = nullptr;
};

}  // namespace

TEST_F(UntilEnd, TheFrameARunEndsInStopsTheRunAndNamesHow) {
    struct Case {
        const char* what;
        bool autopilot;
        int revives;  // the autopilot's revives left
        std::function<void(GameControl&)> act;
        const char* ended;  // "limit": the run goes on
    };
    const Case cases[] = {
        {"the finish flag", false, 0, [](GameControl& c) { c.LeverClearance(); }, "finish"},
        {"a crash with nobody to revive it", false, 0, [](GameControl& c) { c.dieGameStop(false); }, "crash"},
        {"a crash the autopilot revives", true, 20, [](GameControl& c) { c.dieGameStop(false); }, "limit"},
        {"a crash after the autopilot's last revive", true, 0, [](GameControl& c) { c.dieGameStop(false); },
         "crash"},
        {"the countdown at zero", true, 20, [](GameControl& c) { c.dieGameStop(true); }, "timeout"},
        {"leaving for the menu", false, 0, [](GameControl& c) { c.exitGameLever(); }, "left"},
        {"the exit question", false, 0, [](GameControl& c) { c.setExitGame(); }, "limit"},
        {"a revive", false, 0,
         [](GameControl& c) {
             // Crash and revive fall between two frames, so at the end of the next frame the run
             // is under way again.
             c.dieGameStop(false);
             c.LevelRestart();
         },
         "limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startRally(c.autopilot);
        // Possible only now, since startRally() makes the pilot, and needed before the crash that
        // uses the count.
        if (pilot) pilot->maxRevives = c.revives;
        // A frame without any event shows that what is reported afterwards comes from the act.
        engine->frame(0);
        EXPECT_FALSE(engine->quitting()) << "a run under way";
        EXPECT_EQ(ended(), "limit");
        c.act(*control);
        engine->frame(0);
        EXPECT_EQ(ended(), c.ended);
        EXPECT_EQ(engine->quitting(), std::string(c.ended) != "limit");
        // The scene must be gone before the class-wide values are reset, so that its last saves
        // still see them. The pilot is cleared because the next case may have none and would
        // otherwise write through a dead pointer.
        dropEngine();
        engine = nullptr;
        pilot = nullptr;
        test::resetGameClassWide();  // each case a program of its own
    }
}
