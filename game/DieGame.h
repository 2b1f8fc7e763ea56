#pragma once
// The result panel: one panel in four modes, a crash (revive, restart or leave), a time-out (restart or
// leave), the player's exit question (continue or leave) and the pause (continue, restart or leave), with
// the run's time, revives and score and the run's figures (RunFigures). Passive: the HUD shows and hides
// it, switches its mode and fills its labels; its buttons are bound to the HUD's handlers.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/RunFigures.h"

class DieGame : public eng::Component {
public:
    eng::Ref<eng::Text> messageUI;    ///< headline of the mode
    eng::Ref<eng::Text> TimeUI;       ///< the run's remaining time
    eng::Ref<eng::Text> DieNumberUI;  ///< revives so far
    eng::Ref<eng::Text> ScareUI;      ///< the score
    eng::Ref<eng::Node> revive;       ///< the revive button
    eng::Ref<eng::Node> excit;        ///< the leave button of the crash and exit modes
    eng::Ref<eng::Node> excit2;       ///< the leave button of the time-out mode
    eng::Ref<eng::Node> continueUI;   ///< the continue button
    eng::Ref<eng::Node> mask;         ///< the cover shown while a result is displayed
    eng::Ref<eng::Node> restartUI;    ///< the restart button (the run again from its start)
    eng::Ref<eng::Text> FigureUI1;    ///< the run's figures: distance and top speed
    eng::Ref<eng::Text> FigureUI2;    ///< airtime and flips
    eng::Ref<eng::Text> FigureUI3;    ///< props picked up

    static constexpr const char* kPaused = "暂停";

    /// Crash mode; also the reset when the panel is left by a revive or a continue.
    void restUI();
    /// Time-out mode.
    void setTimeStop();
    /// Exit-question mode.
    void exitStop();
    /// Pause mode.
    void pauseStop();
    /// The run's figures onto their three rows.
    void setFigures(const RunFigures& figures);
    /// Fills the three labels and shows the cover.
    void setUIText(const std::string& timeData, const std::string& dieNumberData,
                   const std::string& scareUIData);

    static void describe(eng::Fields<DieGame>& f) {
        f("messageUI", &DieGame::messageUI);
        f("TimeUI", &DieGame::TimeUI);
        f("DieNumberUI", &DieGame::DieNumberUI);
        f("ScareUI", &DieGame::ScareUI);
        f("revive", &DieGame::revive);
        f("excit", &DieGame::excit);
        f("excit2", &DieGame::excit2);
        f("continueUI", &DieGame::continueUI);
        f("mask", &DieGame::mask);
        f("restartUI", &DieGame::restartUI);
        f("FigureUI1", &DieGame::FigureUI1);
        f("FigureUI2", &DieGame::FigureUI2);
        f("FigureUI3", &DieGame::FigureUI3);
    }

private:
    bool maskSet() const;
};
