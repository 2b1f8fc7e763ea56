// The result panel's three modes and the finish panel's effect and cover.
#include "GameRig.h"

namespace {

using test::GameRig;

struct Widgets {
    bool mask, revive, excit, excit2, continueUI;
    const char* message;
};

class Panels : public GameRig {
protected:
    // Reads the live state of the crash panel's parts. The headline is left null here, because the
    // test compares it separately through text().
    Widgets widgets() const {
        return {shown("dieMask"),
                shown("dieGameInUI/revive"),
                shown("dieGameInUI/excit"),
                shown("dieGameInUI/excit2"),
                shown("dieGameInUI/continueUI"),
                nullptr};
    }
};

}  // namespace

TEST_F(Panels, EachModeSetsItsHeadlineAndButtons) {
    start();
    struct Case {
        const char* mode;
        void (DieGame::*op)();
        Widgets expected;
    };
    // The expected flags follow the order of the Widgets fields: mask, revive, excit, excit2,
    // continueUI. A new field has to be added in the same place here and in widgets().
    const Case cases[] = {
        {"crash", &DieGame::restUI, {false, true, true, false, false, "倒地"}},
        {"time-out", &DieGame::setTimeStop, {true, false, false, true, false, "时间到"}},
        {"exit question", &DieGame::exitStop, {true, false, true, false, true, "退出游戏"}},
    };
    // Every mode after every other, so no mode relies on the one before.
    for (const Case& before : cases) {
        // Gives nine ordered pairs, a mode after itself included. For instance, crash after the
        // exit question passes only if restUI hides the mask and continueUI again.
        for (const Case& c : cases) {
            (die->*before.op)();
            (die->*c.op)();
            Widgets w = widgets();
            SCOPED_TRACE(std::string(before.mode) + " then " + c.mode);
            EXPECT_EQ(w.mask, c.expected.mask);
            EXPECT_EQ(w.revive, c.expected.revive);
            EXPECT_EQ(w.excit, c.expected.excit);
            EXPECT_EQ(w.excit2, c.expected.excit2);
            EXPECT_EQ(w.continueUI, c.expected.continueUI);
            EXPECT_EQ(text("dieGameInUI/messageUI"), c.expected.message);
        }
    }
}

TEST_F(Panels, TheLabelsReadTheRunAndShowTheCover) {
    start();
    die->restUI();
    EXPECT_FALSE(shown("dieMask"));
    // The cover appears with the labels and not with the mode: restUI leaves it hidden and
    // setUIText shows it. The values are put after their prefixes as given, so "13:5" gets no
    // padding.
    die->setUIText("13:5", "2", "350");
    EXPECT_TRUE(shown("dieMask"));
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地");
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "游戏时间:13:5");
    EXPECT_EQ(text("dieGameInUI/DieNumberUI"), "死亡次数:2");
    EXPECT_EQ(text("dieGameInUI/ScareUI"), "金币:350");

    end->setUIText("4:32", "0", "650");
    EXPECT_EQ(text("endGameInUI/TimeUI"), "通关时间:4:32");
    EXPECT_EQ(text("endGameInUI/DieNumberUI"), "死亡次数:0");
    EXPECT_EQ(text("endGameInUI/ScareUI"), "金币:650");
}

TEST_F(Panels, ContinuingFromTheExitQuestionReturnsToTheCrashModeWithTheCoverHidden) {
    start();
    die->exitStop();
    // Shows the cover again, so the hidden mask checked below has to be the work of restUI.
    die->setUIText("10:0", "0", "0");
    die->restUI();
    Widgets w = widgets();
    EXPECT_FALSE(w.mask);
    EXPECT_TRUE(w.revive);
    EXPECT_FALSE(w.continueUI);
    EXPECT_EQ(text("dieGameInUI/messageUI"), "倒地");
}

TEST_F(Panels, AResultPanelWithoutItsCoverChangesNothingAndSaysSo) {
    start();
    die->restUI();
    // Done after restUI, so the panel is already properly in the crash mode. It is that state
    // which the two calls below must leave alone.
    die->mask.reset();
    eng::log::Capture log;
    die->setTimeStop();
    die->setUIText("1:0", "1", "1");
    // setTimeStop would normally hide revive, so seeing it still shown proves that the call
    // stopped before changing any widget.
    EXPECT_TRUE(shown("dieGameInUI/revive")) << "the crash mode stays";
    EXPECT_EQ(text("dieGameInUI/TimeUI"), "");
    // One error for each of the two calls.
    EXPECT_EQ(log.count(eng::log::Level::Error), 2u);
}

TEST_F(Panels, TheFinishPanelRunsItsEffectAndCoverWhileShown) {
    start();
    frames(1);  // the HUD's first frame hides both panels
    auto* effect = find("endGameInUI/effect")->getComponent<eng::ParticleSystem>();
    ASSERT_FALSE(shown("endGameInUI"));
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FALSE(shown("endMask"));

    hud->setInterface(GameState::IN_GAME_CLEARANCE);
    // The cover and the emission switch at once inside setInterface, with no frame in between.
    // Only the particles themselves need the frames below to appear.
    EXPECT_TRUE(shown("endMask"));
    EXPECT_TRUE(effect->isEmitting());
    frames(3);
    EXPECT_GT(effect->particleCount(), 0);

    hud->setInterface(GameState::IN_GAME);
    EXPECT_FALSE(shown("endMask"));
    // Checks that emission has stopped, not that the particles already in the air are gone.
    EXPECT_FALSE(effect->isEmitting());
}
