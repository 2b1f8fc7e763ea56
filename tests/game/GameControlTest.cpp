// The game controller's states, countdown, score, revives and payouts, in the rig scene (no course, no bike:
// the spawns are tested with them in the integration tests).
#include "GameRig.h"

#include "engine/core/Files.h"

namespace {

using test::GameRig;

// Puts the controller into a run by setting its state directly, so a test can choose the time,
// score and revive count it needs without riding.
class Control : public GameRig {
protected:
    /// The rig in a run: rally entry (so nothing loads), then the state and countdown of a run.
    void startRun(float totalTime = 900) {
        GameData::Type = GameType::Game_Rally;
        start();
        frames(1);
        hud->setInterface(GameState::IN_GAME);
        // Comes before StartCountdown, which counts down from totalTime.
        control->totalTime = totalTime;
        GameControl::State = GameState::IN_GAME;
        control->StartCountdown();
    }
    std::string timeLabel() const { return text("MultiTouch/time"); }
};

}  // namespace

TEST_F(Control, PropsScoreByThreeIndependentTests) {
    start();
    struct Case {
        const char* name;
        float score;
    };
    // The scores fit three separate searches in the name, added up: "500" gives 500, "100" gives
    // 100 and "50" gives 50. So "prop500" earns 500 + 50 = 550, since it also holds "50", while
    // "coin150" holds only "50".
    for (Case c :
         {Case{"prop500", 550}, Case{"gold_100", 100}, Case{"coin150", 50}, Case{"prop50(Clone)", 50},
          Case{"1500", 550}, Case{"5100", 100}, Case{"coin", 0}, Case{"", 0}, Case{"5005", 550}}) {
        // PickProps adds to the score, so each case starts again from 0.
        control->scoreNumber = 0;
        control->PickProps(c.name);
        EXPECT_EQ(control->scoreNumber, c.score) << c.name;
    }
}

TEST_F(Control, ConvertSecondsToMinutesHasNoLeadingZeros) {
    struct Case {
        int seconds;
        const char* text;
    };
    // Minutes are not carried into hours: 3600 s reads 60:0.
    for (Case c : {Case{900, "15:0"}, Case{65, "1:5"}, Case{2400, "40:0"}, Case{9, "0:9"}, Case{899, "14:59"},
                   Case{0, "0:0"}, Case{3600, "60:0"}})
        EXPECT_EQ(GameControl::ConvertSecondsToMinutes(c.seconds), c.text);
}

TEST_F(Control, TheCountdownLabelShowsTheRemainingWholeSeconds) {
    const float dt = 1.0f / 120;
    struct Case {
        float left;  // after the frame
        const char* label;
    };
    // Fractions are cut off, not rounded: 899.7 shows 14:59. At 0.4 the label already reads 0:0
    // while the run goes on, so the label alone does not tell that time is up.
    for (Case c : {Case{899.7f, "时间:14:59"}, Case{0.4f, "时间:0:0"}, Case{60.0f, "时间:1:0"}}) {
        // One frame takes 1/120 s off, so that much is added for the countdown to stand at the
        // chosen value after it.
        startRun(c.left + dt);
        frames(1);
        EXPECT_EQ(timeLabel(), c.label) << c.left;
        EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    }
}

TEST_F(Control, TheFrameTheCountdownPassesZeroTimesTheRunOut) {
    // 0.005 s is less than the 1/120 s of one frame, so the first frame carries the countdown past
    // zero.
    startRun(0.005f);
    frames(1);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    // The countdown stops at exactly 0, not at the negative remainder of about -0.003.
    EXPECT_EQ(control->currTime, 0);
    EXPECT_FALSE(control->isRunning);
    EXPECT_EQ(timeLabel(), "时间:0:0");
    EXPECT_EQ(text("dieGameInUI/messageUI"), "时间到");
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "游戏时间:0:0");
    EXPECT_TRUE(shown("dieGameInUI"));
    // A time-out offers no revive, only the way out; a crash does offer one.
    EXPECT_FALSE(shown("dieGameInUI/revive"));
    EXPECT_TRUE(shown("dieGameInUI/excit2"));
    frames(5);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE) << "nothing moves on the panel";
}

TEST_F(Control, PausingTwiceAndResumingOnceRestoresTheFirstPause) {
    startRun();
    control->currTime = 500;
    control->PauseCountdown();
    control->currTime = 400;
    control->PauseCountdown();
    // The second pause is ignored, so the 400 set in between is not recorded.
    EXPECT_EQ(control->pauseTime, 500);
    control->ResumeCountdown();
    // Resuming puts the paused time back, so whatever happened to currTime during the pause is
    // lost.
    EXPECT_EQ(control->currTime, 500);
    EXPECT_FALSE(control->isPaused);
    control->currTime = 300;
    control->ResumeCountdown();  // not paused: nothing
    EXPECT_EQ(control->currTime, 300);
    control->StopCountdown();
    EXPECT_FALSE(control->isRunning);
    EXPECT_EQ(control->currTime, 300);
}

TEST_F(Control, CrashReportsOutsideARunAreIgnored) {
    startRun();
    control->scoreNumber = 350;
    control->DieNumber = 2;
    // 785.5 s left, which the panel shows as 13:5.
    control->currTime = 13 * 60 + 5.5f;
    // The argument tells the cause: false for a crash, true for time running out.
    control->dieGameStop(false);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地");
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "游戏时间:13:5");
    EXPECT_EQ(text("dieGameInUI/DieNumberUI"), "死亡次数:2");
    EXPECT_EQ(text("dieGameInUI/ScareUI"), "金币:350");
    EXPECT_TRUE(control->isPaused);
    // A second report, or a time-out, on the crash panel changes nothing.
    control->dieGameStop(false);
    control->dieGameStop(true);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地");
    EXPECT_TRUE(shown("dieGameInUI/revive"));

    // Nor does a crash on the exit question.
    GameControl::State = GameState::IN_GAME;
    // The crash above left the countdown paused. The run is put back by hand, state and countdown
    // both, before the exit question opens.
    control->ResumeCountdown();
    hud->exitGameButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_EXIT);
    control->dieGameStop(false);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_EXIT);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "退出游戏");
    // Loading, finished and main menu: in each of them a crash, an exit question and a restart
    // must all leave the state as it is.
    for (GameState s : {GameState::IN_GAME_LOAD, GameState::IN_GAME_CLEARANCE, GameState::MAIN_INTERFACE}) {
        GameControl::State = s;
        control->dieGameStop(false);
        control->setExitGame();
        control->LevelRestart();
        EXPECT_EQ(GameControl::State, s);
    }
}

TEST_F(Control, TheFinishOverTheCrashPanelFinishesAndPays) {
    startRun();
    const int gold = FileOperator::playData->goldCoin;
    control->scoreNumber = 550;
    // Leaves 627.7 s on the countdown. The finish panel shows the time used, 900 - 627.7 = 272.3 s
    // or 4:32, while the crash panel shows the time left.
    control->currTime = 900 - 272.3f;
    control->dieGameStop(false);
    control->LeverClearance();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_CLEARANCE);
    EXPECT_FALSE(shown("dieGameInUI"));
    EXPECT_FALSE(shown("endGameInUI")) << "the finish shows a moment before its panel";
    EXPECT_FALSE(shown("dieMask")) << "the crash panel's cover goes with it";
    EXPECT_EQ(FileOperator::playData->goldCoin, gold + 550) << "paid at the finish";
    // The delay in frames at 120 per s, with two more to cover the cut-off fraction and the frame
    // that opens the panel.
    frames(static_cast<int>(GameControl::kFinishPanelDelay * 120) + 2);
    EXPECT_TRUE(shown("endGameInUI"));
    EXPECT_EQ(text("endGameInUI/TimeUI"), "通关时间:4:32");
    EXPECT_EQ(text("endGameInUI/ScareUI"), "金币:550");
    EXPECT_EQ(FileOperator::playData->goldCoin, gold + 550);
    control->LeverClearance();
    EXPECT_EQ(FileOperator::playData->goldCoin, gold + 550) << "a second touch of the flag pays nothing";
    // Leaving after a finish pays nothing more; the save on leaving the scene keeps the payout.
    control->EndLevel();
    EXPECT_EQ(GameControl::State, GameState::MAIN_INTERFACE);
    EXPECT_EQ(FileOperator::playData->goldCoin, gold + 550);
    // Ends the engine before reading, so that the save made on leaving is on the disk.
    endEngine();
    std::string saved;
    ASSERT_TRUE(eng::files::readText(data.path() / "data" / "playerData.json", saved));
    // 650 is the 100 of a new save plus 550 paid once; a second payment would show here as 1200.
    EXPECT_EQ(saved, R"({"currectMoto":"J125","goldCoin":650,"motoList":["J125"],"firstRide":true})");
}

TEST_F(Control, ContinuingAfterTheExitQuestionResumesFromWhereItOpened) {
    startRun();
    // Half a second of riding, so the time at which the question opens differs from the full 900.
    frames(60);
    float opened = control->currTime;
    hud->exitGameButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_EXIT);
    EXPECT_TRUE(shown("dieGameInUI/continueUI"));
    EXPECT_TRUE(shown("dieGameInUI/excit"));
    EXPECT_FALSE(shown("dieGameInUI/revive"));
    EXPECT_EQ(text("dieGameInUI/TimeUI"),
              "游戏时间:" + GameControl::ConvertSecondsToMinutes(static_cast<int>(opened)));
    frames(240);  // two seconds on the question
    EXPECT_EQ(control->currTime, opened);
    hud->continueButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_FALSE(shown("dieGameInUI"));
    EXPECT_FALSE(shown("dieMask"));
    EXPECT_EQ(control->currTime, opened);
    frames(1);
    // Only the one frame since continuing is taken off; the two seconds spent on the question are
    // not made up for.
    EXPECT_NEAR(control->currTime, opened - 1.0f / 120, 1e-4);
}

TEST_F(Control, TheExitButtonAsksOnlyDuringARun) {
    startRun();
    control->dieGameStop(false);
    hud->exitGameButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_DIE);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地") << "the crash panel keeps its revive, with no continue";
    EXPECT_TRUE(shown("dieGameInUI/revive"));
    EXPECT_FALSE(shown("dieGameInUI/continueUI"));
}

TEST_F(Control, RevivesCostTwoHundredDownToNothing) {
    struct Case {
        float before, after;
    };
    // The score stops at 0 instead of going negative, and too low a score does not prevent a
    // revive: 150 - 200 gives 0 and the ride goes on.
    for (Case c : {Case{150, 0}, Case{550, 350}, Case{200, 0}, Case{0, 0}, Case{1000, 800}}) {
        startRun();
        control->scoreNumber = c.before;
        control->currTime = 321;
        control->dieGameStop(false);
        control->currTime = 1;  // the panel's time is not the run's: the revive goes on from the pause
        hud->reviveGameDieButtonFunction();
        EXPECT_EQ(control->scoreNumber, c.after) << c.before;
        // The revive is what counts, not the crash: the crash panel further down still shows 1
        // after a second crash, and the number becomes 2 only on reviving.
        EXPECT_EQ(control->DieNumber, 1);
        EXPECT_EQ(GameControl::State, GameState::IN_GAME);
        EXPECT_EQ(control->currTime, 321);
        EXPECT_FALSE(control->isPaused);
        EXPECT_EQ(control->GGear, 1);
        EXPECT_FALSE(shown("dieGameInUI"));
        EXPECT_FALSE(shown("dieMask"));
    }
    // Each revive counts, and a crash right after one shows the crash panel with its revive again.
    control->dieGameStop(false);
    EXPECT_TRUE(shown("dieGameInUI/revive"));
    EXPECT_EQ(text("dieGameInUI/DieNumberUI"), "死亡次数:1");
    hud->reviveGameDieButtonFunction();
    EXPECT_EQ(control->DieNumber, 2);
}

TEST_F(Control, AReviveResetsTheGaugesAndFreesThePads) {
    startRun();
    // Moves the gauges off their rest positions first; otherwise the checks below would hold
    // without any reset.
    for (int i = 0; i < 5; ++i) hud->ControlFunction(-0.5f, 0, 1);
    touch->buttonMess[1].number = 3;
    touch->throttleMove = {0, 12};
    control->dieGameStop(false);
    control->LevelRestart();
    EXPECT_EQ(hud->throttleOffsetValue(), 0);
    EXPECT_NEAR(z("playGameUI/clutch"), 20, 1e-3);
    // -1 marks a pad that no touch holds; the 3 set above stands for one still held when the crash
    // came.
    EXPECT_EQ(touch->buttonMess[1].number, -1);
    EXPECT_EQ(touch->throttleMove, eng::Vec2(0, 0));
}

TEST_F(Control, LeavingAfterACrashPaysTheScoreAndSaves) {
    startRun();
    ASSERT_EQ(FileOperator::playData->goldCoin, 100);
    control->scoreNumber = 550;
    control->dieGameStop(false);
    // Started before leaving, as the save and its log line follow from that call.
    eng::log::Capture log;
    control->exitGameLever();
    EXPECT_EQ(GameControl::State, GameState::MAIN_INTERFACE);
    // Score and revive count go back to 0 once paid out, so neither carries over into another run.
    EXPECT_EQ(control->scoreNumber, 0);
    EXPECT_EQ(control->DieNumber, 0);
    engine->writer().finish();  // the save lands off the frame
    std::string saved;
    ASSERT_TRUE(eng::files::readText(data.path() / "data" / "playerData.json", saved));
    EXPECT_EQ(saved, R"({"currectMoto":"J125","goldCoin":650,"motoList":["J125"],"firstRide":true})");
    EXPECT_TRUE(log.contains("File saved to: "));
}

TEST_F(Control, ThePayoutKeepsTheBalanceInRange) {
    startRun();
    // Leaves room for 647 more. Adding 1100 would pass the largest int by 453, so the balance
    // stops at the limit.
    FileOperator::playData->goldCoin = 2147483000;
    control->scoreNumber = 1100;
    control->LeverClearance();
    EXPECT_EQ(FileOperator::playData->goldCoin, 2147483647);
    // Starts at the limit itself, where any amount added on leaving would overflow.
    FileOperator::playData->goldCoin = 2147483647;
    control->scoreNumber = 550;
    control->exitGameLever();
    EXPECT_EQ(FileOperator::playData->goldCoin, 2147483647);
}

TEST_F(Control, ARallyEntryWaitsOnTheMainPanel) {
    GameData::Type = GameType::Game_Rally;
    start();
    frames(30);
    // Even after 30 frames the entry is still loading with its countdown stopped; it does not slip
    // into a run by itself.
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_LOAD);
    EXPECT_TRUE(shown("mainInterface"));
    EXPECT_FALSE(shown("playGameUI"));
    EXPECT_FALSE(control->isRunning);
    EXPECT_EQ(engine->time().targetFrameRate(), 120);
}

TEST_F(Control, TheSummaryCarriesTheRun) {
    startRun();
    control->scoreNumber = 150;
    control->DieNumber = 1;
    // The values are reported as frames run. This frame also takes the countdown from 900 to just
    // under it, hence 14:59 below.
    frames(1);
    const eng::Json& r = engine->reportValues();
    EXPECT_EQ(r.get("state")->asString(), "IN_GAME");
    EXPECT_EQ(r.get("mode")->asString(), "rally");
    // A value that does not apply is left out, so get gives a null pointer. The others are read
    // through the pointer and have to be present.
    EXPECT_EQ(r.get("map"), nullptr) << "a rally rides no map";
    EXPECT_EQ(r.get("score")->asInt(), 150);
    EXPECT_EQ(r.get("revives")->asInt(), 1);
    EXPECT_EQ(r.get("gold")->asInt(), 100);
    EXPECT_EQ(r.get("time_left")->asString(), "时间:14:59");
}
