// Runs to the finish and what they leave: the replay on the shelf, the best time in the records, the finish
// panel's line about it, and the race button that rides the map again at once against the best run's ghost.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "GameTest.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/EndGame.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameReplays.h"
#include "game/GameUIControl.h"
#include "game/ReplayGhost.h"
#include "game/RunArchive.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"

namespace {

class RecordsRun : public test::GameTest {
protected:
    void SetUp() override {
        eng::log::setEcho(false);
        GameData::MapName = "麦场";  // the jump park: the Y250 rides it to the finish in about 70 s
        eng::Engine& e = engine();
        RunContext::of(e).bike = "Y250";
        e.addModule(std::make_unique<eng::Input>(e, eng::InputOptions{}));
        e.addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(e.loadScene("GameScene"));
    }
    void TearDown() override { eng::log::setEcho(true); }

    /// Runs the game scene loaded now to its run's start (the countdown over); true when it got there.
    bool startTheRun() {
        engine().frame(0);  // the scene's first frame starts its run (the state is the last scene's before)
        for (int i = 0; i < 2000 && GameControl::State != GameState::IN_GAME; ++i) engine().frame(0);
        return GameControl::State == GameState::IN_GAME;
    }
    /// Rides the run started now to its finish with the autopilot (at most three minutes of game); every
    /// run gets its rider at the same moment, so that the same rider rides the same way.
    void rideToTheFinish() {
        engine().scene().createNode("AutoPilot")->addComponent<AutoPilot>();
        for (int i = 0; i < 180 * 120 && GameControl::State != GameState::IN_GAME_CLEARANCE; ++i) {
            engine().frame(0);
            if (ReplayGhost* g = ghost(); g && g->mark && !g->mark->text.empty()) sawMark = g->mark->text;
        }
        ASSERT_EQ(GameControl::State, GameState::IN_GAME_CLEARANCE);
        // The finish panel comes up a moment after the finish.
        for (int i = 0; i < 600 && !panel()->node().activeSelf(); ++i) engine().frame(0);
        ASSERT_TRUE(panel()->node().activeSelf());
    }
    ReplayGhost* ghost() {
        for (eng::Node* root : engine().scene().roots())
            if (auto* g = root->getComponent<ReplayGhost>()) return g;
        return nullptr;
    }
    EndGame* panel() { return engine().scene().find("Game/Canvas/endGameInUI")->getComponent<EndGame>(); }
    GameUIControl* hud() { return engine().scene().find("Game/Canvas")->getComponent<GameUIControl>(); }

    std::string sawMark;  // the last text the ghost's HUD mark showed
};

}  // namespace

TEST_F(RecordsRun, AFinishKeepsItsReplayAndRecordAndTheRaceButtonRacesIt) {
    ASSERT_TRUE(startTheRun());
    rideToTheFinish();
    RunArchive& archive = RunArchive::of(engine());
    ASSERT_EQ(archive.shelf.entries().size(), 1u) << "a finished run is kept";
    const ReplayShelf::Entry first = archive.shelf.entries().front();
    EXPECT_TRUE(first.best);
    const Records::MapRecord* rec = archive.book.records().mapRecord("麦场");
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->time.timeMs, first.header.timeMs());
    EXPECT_EQ(rec->time.replay, first.name);
    EXPECT_EQ(rec->time.bike, "Y250");
    EXPECT_GT(rec->score, 0);
    EXPECT_TRUE(panel()->recordUI->node().activeSelf());
    EXPECT_NE(panel()->recordUI->text.find("新纪录！"), std::string::npos) << panel()->recordUI->text;
    EXPECT_TRUE(panel()->raceButton->activeSelf()) << "its best run can be raced";
    EXPECT_EQ(ghost(), nullptr) << "there was no best run to race the first time";

    // The race button: the map again at once with its ghost, even with ghosts switched off.
    RunContext::of(engine()).ghosts = false;
    hud()->raceGhostButtonFunction();
    engine().frame(0);  // the scene changes at the end of the frame
    ASSERT_TRUE(startTheRun());
    ASSERT_NE(ghost(), nullptr) << "the best run rides along";
    rideToTheFinish();
    EXPECT_FALSE(sawMark.empty()) << "the HUD said how far ahead or behind";
    EXPECT_NE(sawMark.find("秒"), std::string::npos) << sawMark;
    // The second ride need not take the first one's time to the step (the scene before it left the engine's
    // clock and random numbers elsewhere): the line says how it compares, and the record follows it.
    ASSERT_EQ(archive.shelf.entries().size(), 2u);
    const ReplayShelf::Entry* second = nullptr;
    for (const ReplayShelf::Entry& e : archive.shelf.entries())
        if (e.name != first.name) second = &e;
    ASSERT_NE(second, nullptr);
    int64_t firstMs = first.header.timeMs(), secondMs = second->header.timeMs();
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.2f", static_cast<double>(std::llabs(secondMs - firstMs)) / 1000);
    const std::string line = panel()->recordUI->text;
    if (secondMs >= firstMs) {
        EXPECT_EQ(line, GameReplays::timeText(secondMs) + "  纪录 " + GameReplays::timeText(firstMs) +
                            "，慢了 " + gap + " 秒");
        EXPECT_EQ(archive.book.records().mapRecord("麦场")->time.replay, first.name) << "the record stays";
    } else {
        EXPECT_EQ(line, GameReplays::timeText(secondMs) + "  新纪录！快了 " + gap + " 秒");
        EXPECT_EQ(archive.book.records().mapRecord("麦场")->time.replay, second->name) << "the new best";
    }
    EXPECT_TRUE(panel()->raceButton->activeSelf());
    const std::string bestName = archive.book.records().mapRecord("麦场")->time.replay;
    const std::string otherName = bestName == first.name ? second->name : first.name;

    // Deleting the best run drops the record with it.
    EXPECT_TRUE(archive.removeReplay(bestName));
    EXPECT_EQ(archive.book.records().mapRecord("麦场"), nullptr);
    ASSERT_EQ(archive.shelf.entries().size(), 1u);
    EXPECT_EQ(archive.shelf.entries().front().name, otherName);
    EXPECT_TRUE(archive.shelf.entries().front().best) << "the other run is the best now";
}

TEST_F(RecordsRun, WithGhostsSwitchedOffNoneRidesAlong) {
    ASSERT_TRUE(startTheRun());
    rideToTheFinish();
    hud()->EndLevelButtonFunciton();  // to the menu
    engine().frame(0);
    ASSERT_TRUE(engine().loadScene("GameScene"));
    RunContext::of(engine()).ghosts = false;  // the player's switch, as the touch panel hands it on
    ASSERT_TRUE(startTheRun());
    EXPECT_EQ(ghost(), nullptr);
    // With them on (as by default), the best run rides along.
    ASSERT_TRUE(engine().loadScene("GameScene"));
    ASSERT_TRUE(startTheRun());
    EXPECT_NE(ghost(), nullptr);
}
