// A whole ride of the game scene, headless: 麦场 loaded by the map loader, the Y250 spawned on it and played
// by the autopilot through the player's keys, to the finish flag without a fall, in front of the map's own
// backdrop.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "bike/MotoControl.h"
#include "bike/RideRecord.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"
#include "view/BackGround.h"

namespace {

class MapRide : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }
};

}  // namespace

TEST_F(MapRide, TheY250RidesTheJumpParkToItsFinishWithoutAFall) {
    GameData::MapName = "麦场";
    RunContext::of(engine()).bike = "Y250";
    engine().addModule(std::make_unique<eng::Input>(engine(), eng::InputOptions{}));
    engine().addModule(std::make_unique<eng::UiModule>());
    ASSERT_TRUE(engine().loadScene("GameScene"));
    engine().scene().createNode("AutoPilot")->addComponent<AutoPilot>();

    constexpr int kFrames =
        120 * 120;  // two minutes at the game's 120 frames per second: it needs about 70 s
    int frame = 0;
    while (GameControl::State != GameState::IN_GAME_CLEARANCE && frame++ < kFrames) engine().frame(0);
    const RideRecord& ride = RunContext::of(engine()).ride;
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_CLEARANCE) << "reached x = " << ride.furthestX;
    EXPECT_EQ(ride.crashes, 0);
    EXPECT_EQ(ride.bike, "Y250");
    EXPECT_GT(ride.furthestX, 1150);

    // The backdrop wears the map's golden afternoon: the menu's sky, tinted.
    BackGround* backdrop = engine().scene().find("Game")->getComponentInChildren<BackGround>(true);
    ASSERT_TRUE(backdrop && backdrop->sky);
    EXPECT_EQ(backdrop->sky->resourcePath(), "Background/menu/Sky");
}
