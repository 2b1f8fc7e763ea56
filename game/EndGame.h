#pragma once
// The finish panel, shown when the finish flag is reached: the time used, the revives and the score, with a
// particle effect and a cover that run while the panel is enabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Text.h"

class EndGame : public eng::Component {
public:
    eng::Ref<eng::ParticleSystem> m_ParticleSystem;  ///< played while the panel is shown
    eng::Ref<eng::Text> TimeUI;                      ///< the time used for the level
    eng::Ref<eng::Text> DieNumberUI;                 ///< revives in the run
    eng::Ref<eng::Text> ScareUI;                     ///< the score
    eng::Ref<eng::Node> mask;                        ///< the cover shown while the panel is enabled

    /// Fills the three labels (the cover is left as it is).
    void setUIText(const std::string& timeData, const std::string& dieNumberData,
                   const std::string& scareUIData);

    void onEnable() override;
    void onDisable() override;

    static void describe(eng::Fields<EndGame>& f) {
        f("m_ParticleSystem", &EndGame::m_ParticleSystem);
        f("TimeUI", &EndGame::TimeUI);
        f("DieNumberUI", &EndGame::DieNumberUI);
        f("ScareUI", &EndGame::ScareUI);
        f("mask", &EndGame::mask);
    }
};
