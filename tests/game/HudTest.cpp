// The HUD: its widget groups by state, the levers, the throttle gauge, the dials, the canvas fit and the
// gear buttons.
#include "GameRig.h"

#include "engine/render/Material.h"
#include "engine/ui/Image.h"

namespace {

using test::GameRig;

class Hud : public GameRig {
protected:
    void SetUp() override {
        GameRig::SetUp();
        GameData::Type = GameType::Game_Rally;  // the run waits on the main panel: nothing else moves
        start();
        frames(1);
    }
    float offset() const {
        return find("playGameUI/throttle")->getComponent<eng::Image>()->material->getFloat("_offset", -1);
    }
};

}  // namespace

TEST_F(Hud, TheFirstFrameShowsTheMainPanelAndPutsTheWidgetsAtRest) {
    EXPECT_TRUE(shown("mainInterface"));
    EXPECT_FALSE(shown("playGameUI"));
    EXPECT_FALSE(shown("dieGameInUI"));
    EXPECT_FALSE(shown("endGameInUI"));
    EXPECT_NEAR(z("playGameUI/RPMPointer"), 18, 1e-3);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), 18, 1e-3);
    EXPECT_NEAR(z("playGameUI/throttle"), -25, 1e-3);
    EXPECT_NEAR(z("playGameUI/clutch"), 20, 1e-3);
    EXPECT_NEAR(z("playGameUI/brake"), -1, 1e-3);  // 359
    EXPECT_EQ(offset(), 0);
}

TEST_F(Hud, EachStateShowsItsGroups) {
    struct Case {
        GameState state;
        bool main, play, die, end;
    };
    const Case cases[] = {
        {GameState::IN_GAME, false, true, false, false},
        {GameState::IN_GAME_DIE, false, true, true, false},
        {GameState::IN_GAME_EXIT, false, true, true, false},
        {GameState::IN_GAME_CLEARANCE, false, true, false, true},
        {GameState::IN_GAME_LOAD, true, false, false, false},
    };
    for (const Case& c : cases) {
        hud->setInterface(c.state);
        SCOPED_TRACE(gameStateName(c.state));
        EXPECT_EQ(shown("mainInterface"), c.main);
        EXPECT_EQ(shown("playGameUI"), c.play);
        EXPECT_EQ(shown("dieGameInUI"), c.die);
        EXPECT_EQ(shown("endGameInUI"), c.end);
    }
    // Other states leave every group as it is.
    hud->setInterface(GameState::IN_GAME_CLEARANCE);
    for (GameState s : {GameState::MAIN_INTERFACE, GameState::IN_GAME_SET, GameState::IN_GAME_LOAD_OK,
                        GameState::MAIN_MAP_LIST}) {
        hud->setInterface(s);
        EXPECT_FALSE(shown("mainInterface"));
        EXPECT_TRUE(shown("playGameUI"));
        EXPECT_FALSE(shown("dieGameInUI"));
        EXPECT_TRUE(shown("endGameInUI"));
    }
}

TEST_F(Hud, TheLeversFollowClutchAndBrake) {
    struct Case {
        float clutchFrom, clutchT, clutchTo;
    };
    for (Case c :
         {Case{15, 0.5f, 20}, Case{15, -1, 0}, Case{15, -0.1f, 13}, Case{0, 0, 0}, Case{20, 0.25f, 20}}) {
        find("playGameUI/clutch")->setLocalEulerAngles({0, 0, c.clutchFrom});
        hud->ControlFunction(c.clutchT, 1, 0);
        EXPECT_NEAR(z("playGameUI/clutch"), c.clutchTo, 1e-3) << c.clutchFrom << " + " << c.clutchT;
    }
    // The clutch integrates over frames: four frames of -0.25 take it from rest to fully engaged.
    hud->RestGame();
    for (int i = 0; i < 4; ++i) hud->ControlFunction(-0.25f, 1, 0);
    EXPECT_NEAR(z("playGameUI/clutch"), 0, 1e-3);

    struct Brake {
        float brakeT, angle;
    };
    for (Brake b : {Brake{-0.2f, 339}, Brake{0, 339}, Brake{0.25f, 344}, Brake{1, 359}, Brake{1.5f, 359}}) {
        hud->ControlFunction(0, b.brakeT, 0);
        EXPECT_NEAR(z("playGameUI/brake", 349), b.angle, 1e-3) << b.brakeT;
    }
}

TEST_F(Hud, TheThrottleGaugeMovesInTenStepsAndRestsOnAReviveOrRest) {
    for (int i = 1; i <= 11; ++i) {
        hud->ControlFunction(0, 1, 0.02f);
        EXPECT_NEAR(offset(), std::min(i, 10) * 0.06f, 1e-5) << "frame " << i;
    }
    hud->ControlFunction(0, 1, 0);
    EXPECT_NEAR(offset(), 0.6f, 1e-5) << "a request of 0 leaves the gauge";
    hud->ControlFunction(0, 1, -3);
    EXPECT_NEAR(offset(), 0.54f, 1e-5);
    hud->RestGame();
    EXPECT_EQ(offset(), 0);
    EXPECT_EQ(hud->throttleOffsetValue(), 0);
    hud->ControlFunction(0, 1, -1);
    EXPECT_EQ(offset(), 0) << "the gauge does not go below closed";
}

TEST_F(Hud, TheDialsShowTheMeanOfTheLastTenReadings) {
    struct Case {
        float rpm, kmh;
        float rpmAngle, kmhAngle;
    };
    // Each row on a fresh HUD: the first reading moves the pointer straight to its angle.
    for (Case c : {Case{6000, 60, -108, -54}, Case{12000, 150, -216, -108}, Case{3000, 120, -54, -108},
                   Case{15000, 30, -270, -27}}) {
        GameData::Type = GameType::Game_Rally;
        start();
        frames(1);
        hud->setPointerGear(c.rpm, c.kmh, 3);
        EXPECT_NEAR(z("playGameUI/RPMPointer", c.rpmAngle), c.rpmAngle, 1e-3) << c.rpm;
        EXPECT_NEAR(z("playGameUI/SpeedPointer"), c.kmhAngle, 1e-3) << c.kmh;
        EXPECT_EQ(text("playGameUI/GearText"), "3");
    }
    start();
    frames(1);
    for (int i = 0; i < 10; ++i) hud->setPointerGear(3000, 0, 2);
    EXPECT_NEAR(z("playGameUI/RPMPointer"), -54, 1e-3);
    find("playGameUI/RPMPointer")->setLocalEulerAngles({0, 0, 0});  // turned by something else
    hud->setPointerGear(3000, 0, 2);  // the same mean: the pointer goes back to it
    EXPECT_NEAR(z("playGameUI/RPMPointer"), -54, 1e-3);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), 0, 1e-3) << "a bike that stands reads 0 km/h";
    hud->setPointerGear(6000, 0, 2);
    EXPECT_NEAR(z("playGameUI/RPMPointer"), -59.4f, 1e-3);
    hud->setPointerGear(0, 0, 5);
    EXPECT_NEAR(z("playGameUI/RPMPointer"), -54, 1e-3) << "a reading of 0 counts in the mean";
    EXPECT_EQ(text("playGameUI/GearText"), "5");
}

TEST_F(Hud, TheSpeedDialFallsToZeroWhenTheBikeStandsAndAfterARevive) {
    // Riding at 40 km/h, then standing: within ten readings the dial shows 0, not the last speed it saw.
    for (int i = 0; i < 10; ++i) hud->setPointerGear(5000, 40, 2);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), -36, 1e-3);
    hud->setPointerGear(5000, 0, 2);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), -32.4f, 1e-3);
    for (int i = 0; i < 9; ++i) hud->setPointerGear(5000, 0, 2);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), 0, 1e-3);
    // A revive's bike starts from its own readings: its first one is all the dial shows.
    for (int i = 0; i < 10; ++i) hud->setPointerGear(5000, 20, 2);
    hud->RestGame();
    hud->setPointerGear(1200, 0, 1);
    EXPECT_NEAR(z("playGameUI/SpeedPointer"), 0, 1e-3) << "a revived bike stands";
    EXPECT_NEAR(z("playGameUI/RPMPointer"), -21.6f, 1e-3);
}

TEST_F(Hud, TheCanvasFitsTheLayoutIntoTheScreen) {
    struct Case {
        int w, h;
        float scale;
    };
    for (Case c : {Case{1280, 720, 2.0f / 3}, Case{2400, 1080, 1}, Case{1920, 1200, 1}, Case{2340, 1080, 1},
                   Case{3840, 2160, 2}, Case{1080, 1920, 0.5625f}}) {
        EXPECT_NEAR(GameUIControl::fitScale(static_cast<float>(c.w), static_cast<float>(c.h)), c.scale, 1e-5);
        engine->screen().setSize(c.w, c.h);
        frames(1);  // the HUD sees the new screen size
        auto* canvas = find("")->getComponent<eng::Canvas>();
        ASSERT_NE(canvas, nullptr);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << " x " << c.h;
    }
}

TEST_F(Hud, TheGearButtonsStayBetweenOneAndFive) {
    control->GGear = 1;
    hud->SubButtonFunction();
    EXPECT_EQ(control->GGear, 1);
    for (int i = 0; i < 6; ++i) hud->AddUIButtonFunction();
    EXPECT_EQ(control->GGear, 5);
    hud->SubButtonFunction();
    EXPECT_EQ(control->GGear, 4);
    control->addGear();
    control->addGear();
    EXPECT_EQ(control->GGear, 5);
    for (int i = 0; i < 6; ++i) control->subGear();
    EXPECT_EQ(control->GGear, 1);
}

TEST_F(Hud, TheResultPanelIsFilledForEachEnd) {
    hud->setInterface(GameState::IN_GAME_DIE);
    hud->setDieGameUI("13:5", 2, 350, false);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地");
    EXPECT_TRUE(shown("dieGameInUI/revive"));
    EXPECT_TRUE(shown("dieMask"));
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "游戏时间:13:5");
    EXPECT_EQ(text("dieGameInUI/DieNumberUI"), "死亡次数:2");
    EXPECT_EQ(text("dieGameInUI/ScareUI"), "金币:350");

    hud->setDieGameUI("0:0", 0, 550, true);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "时间到");
    EXPECT_FALSE(shown("dieGameInUI/revive"));
    EXPECT_TRUE(shown("dieGameInUI/excit2"));
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "游戏时间:0:0");
    EXPECT_EQ(text("dieGameInUI/ScareUI"), "金币:550");

    hud->setEndGameUI("4:32", 1, 0);
    EXPECT_EQ(text("endGameInUI/TimeUI"), "通关时间:4:32");
    EXPECT_EQ(text("endGameInUI/DieNumberUI"), "死亡次数:1");
    EXPECT_EQ(text("endGameInUI/ScareUI"), "金币:0");
}
