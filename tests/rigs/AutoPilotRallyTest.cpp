// The autopilot on rally courses that once threw it: the miniY110 reaches the foot of a steep climb at
// 55-65 km/h on seeds 2 and 3 (roughness 0.5), where a rider leaned forward pitches over the front wheel.
// Each ride must reach the finish with at most two revives, as the rider of the soak runs and replays must.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"

namespace {

class AutoPilotRally : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
};

}  // namespace

TEST_F(AutoPilotRally, TheMiniY110ClimbsTheSteepRisesOfSeedsTwoAndThreeWithAtMostTwoRevives) {
    struct Case {
        uint64_t seed;
        const char* bike;
    };
    const Case cases[] = {{2, "miniY110"}, {3, "miniY110"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        config.seed = c.seed;
        GameData::Type = GameType::Game_Rally;
        RunContext& run = RunContext::of(engine());
        run.startRally = true;
        run.roughness = 0.5f;
        run.bike = c.bike;
        engine().addModule(std::make_unique<eng::Input>(engine()));
        engine().addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine().loadScene("GameScene"));
        engine().scene().createNode("AutoPilot")->addComponent<AutoPilot>();

        constexpr int kFrames =
            300 * 120;  // 300 s at 120 frames per second, as tools/autopilot/rally_table.sh
        int frame = 0;
        while (GameControl::State != GameState::IN_GAME_CLEARANCE && frame++ < kFrames) engine().frame(0);
        const RideRecord& ride = RunContext::of(engine()).ride;
        EXPECT_EQ(GameControl::State, GameState::IN_GAME_CLEARANCE) << "reached x = " << ride.furthestX;
        EXPECT_LE(ride.crashes, 2);
        EXPECT_EQ(ride.bike, c.bike);
        dropEngine();
        test::resetGameClassWide();  // each ride a program of its own
    }
}
