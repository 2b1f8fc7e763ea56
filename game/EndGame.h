#pragma once
// The finish panel, shown when the finish flag is reached: the time used, the revives and the score, with a
// particle effect and a cover that run while the panel is enabled; below them what the run meant for the
// records (a new best with its margin, or the gap to the best; a rally's course code), the run's figures
// (RunFigures), and the buttons that ride the run again from its start and race the best run at once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "game/RunFigures.h"

class EndGame : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> m_ParticleSystem;  ///< played while the panel is shown
    eng::Ref<eng::Text> TimeUI;                      ///< the time used for the level
    eng::Ref<eng::Text> DieNumberUI;                 ///< revives in the run
    eng::Ref<eng::Text> ScareUI;                     ///< the score
    eng::Ref<eng::Node> mask;                        ///< the cover shown while the panel is enabled
    eng::Ref<eng::Text> recordUI;                    ///< the record line(s) under the rows
    eng::Ref<eng::Node> raceButton;                  ///< races the best run of the map and bike at once
    eng::Ref<eng::Text> FigureUI1;                   ///< the run's figures: distance and top speed
    eng::Ref<eng::Text> FigureUI2;                   ///< airtime and flips
    eng::Ref<eng::Text> FigureUI3;                   ///< props picked up

    /// Fills the three labels (the cover is left as it is).
    void setUIText(const std::string& timeData, const std::string& dieNumberData,
                   const std::string& scareUIData);
    /// The record line(s) ("" hides them) and whether the race button shows.
    void setRecord(const std::string& text, bool canRace);
    /// The run's figures onto their three rows.
    void setFigures(const RunFigures& figures);

    void onEnable() override;
    void onDisable() override;

    static void describe(eng::Fields<EndGame>& f) {
        f("m_ParticleSystem", &EndGame::m_ParticleSystem);
        f("TimeUI", &EndGame::TimeUI);
        f("DieNumberUI", &EndGame::DieNumberUI);
        f("ScareUI", &EndGame::ScareUI);
        f("mask", &EndGame::mask);
        f("recordUI", &EndGame::recordUI);
        f("raceButton", &EndGame::raceButton);
        f("FigureUI1", &EndGame::FigureUI1);
        f("FigureUI2", &EndGame::FigureUI2);
        f("FigureUI3", &EndGame::FigureUI3);
    }
};
