// A map of the player's, made as the editor makes one and kept in the player's map folder, ridden headless
// by the autopilot to its finish flag; its gold is paid once a day, the game's own maps pay every run.
#include <gtest/gtest.h>

#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/MapCatalogue.h"
#include "game/RunContext.h"
#include "level/ItemPalette.h"
#include "level/MapFolder.h"
#include "level/MapProfile.h"
#include "rigs/AutoPilot.h"

namespace {

constexpr float kFlagX = 240;  // world x of the map's finish flag

class PlayerMapRide : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }

    /// "后山": rolling ground, a row of props near the start, the finish flag at kFlagX.
    void makeMap() {
        eng::Engine& e = engine();
        eng::Json items = MapProfile::noItems("后山");
        const auto& kinds = ItemPalette::kinds();
        auto heights = MapProfile::heights(MapProfile::Kind::Rolling);
        MapShape ground;
        for (const auto& h : heights) ground.pieces.push_back({h, false});
        for (int k = 0; k < 6; ++k) {
            float x = 20.0f + 6.0f * static_cast<float>(k);
            items["children"].push(ItemPalette::entry(kinds[2],
                                                      "prop50_" + ItemPalette::serial(static_cast<size_t>(k)),
                                                      x, ground.groundAt(x) + kinds[2].lift));
        }
        items["children"].push(ItemPalette::entry(kinds[14], "EndFlag", kFlagX, ground.groundAt(kFlagX)));
        std::string why;
        ASSERT_TRUE(MapFolder::of(e).write("后山", MapProfile::terrain("后山", MapProfile::Kind::Rolling),
                                           items, why))
            << why;
        e.writer().finish();
    }

    /// Rides map on the day to its finish; the gold balance afterwards, and the run's score.
    std::pair<int, int> ride(const std::string& map, const std::string& day) {
        GameData::MapName = map;
        eng::Engine& e = engine();
        RunContext& run = RunContext::of(e);
        run.mapGoldDay = day;
        e.addModule(std::make_unique<eng::Input>(e, eng::InputOptions{}));
        e.addModule(std::make_unique<eng::UiModule>());
        EXPECT_TRUE(e.loadScene("GameScene"));
        e.scene().createNode("AutoPilot")->addComponent<AutoPilot>();
        for (int frame = 0; GameControl::State != GameState::IN_GAME_CLEARANCE && frame < 120 * 90; ++frame)
            e.frame(0);
        EXPECT_EQ(GameControl::State, GameState::IN_GAME_CLEARANCE)
            << map << " reached x = " << run.ride.furthestX;
        EXPECT_EQ(run.ride.crashes, 0) << map;
        auto* control = e.scene().find("Game")->getComponent<GameControl>();
        int score = static_cast<int>(control->scoreNumber);
        int gold = FileOperator::playData->goldCoin;
        dropEngine();  // the game scene saves as it goes, and the next ride starts from the file
        FileOperator::playData.reset();
        GameControl::State = GameState::MAIN_INTERFACE;
        return {gold, score};
    }
};

}  // namespace

TEST_F(PlayerMapRide, TheAutopilotRidesAPlayersMapToItsFlagAndItsGoldIsPaidOnceADay) {
    makeMap();
    MapCatalogue::Entry e = MapCatalogue::read(engine(), "后山");
    ASSERT_EQ(e.problem, "");
    EXPECT_EQ(e.shape.length(), kFlagX);

    auto [gold1, score1] = ride("后山", "2026-12-26");
    EXPECT_GT(score1, 0) << "the props beside the start were picked up";
    EXPECT_EQ(gold1, 100 + score1) << "a new player starts with 100 gold; the first run of the day is paid";
    auto [gold2, score2] = ride("后山", "2026-12-26");
    EXPECT_EQ(score2, score1) << "the same ride";
    EXPECT_EQ(gold2, gold1) << "the same props again the same day pay nothing";
    auto [gold3, score3] = ride("后山", "2026-12-27");
    EXPECT_EQ(gold3, gold2 + score3) << "the next day the map pays again";
}
