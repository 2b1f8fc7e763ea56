#pragma once
// The result panel: one panel in three modes, a crash (revive or leave), a time-out (leave only) and the
// player's exit question (continue or leave), with the run's time, revives and score. Passive: the HUD shows
// and hides it, switches its mode and fills its labels; its buttons are bound to the HUD's handlers.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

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

    /// Crash mode; also the reset when the panel is left by a revive or a continue.
    void restUI();
    /// Time-out mode.
    void setTimeStop();
    /// Exit-question mode.
    void exitStop();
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
    }

private:
    bool maskSet() const;
};
