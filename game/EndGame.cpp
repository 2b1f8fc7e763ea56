/*
 * Writes a run's results onto the labels of a panel, and starts and stops a particle effect and a
 * cover as the panel is enabled and disabled. The setters touch neither the effect nor the cover.
 * A reference that is not set is skipped, and only a missing cover is logged, on enabling.
 */
#include "game/EndGame.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

DR_COMPONENT(EndGame);

void EndGame::setUIText(const std::string& timeData, const std::string& dieNumberData,
                        const std::string& scareUIData) {
    if (TimeUI) TimeUI->setText("通关时间:" + timeData);
    if (DieNumberUI) DieNumberUI->setText("死亡次数:" + dieNumberData);
    if (ScareUI) ScareUI->setText("金币:" + scareUIData);
}

void EndGame::setRecord(const std::string& text, bool canRace) {
    if (recordUI) {
        recordUI->setText(text);
        recordUI->node().setActive(!text.empty());
    }
    if (raceButton) raceButton->setActive(canRace);
}

void EndGame::setFigures(const RunFigures& figures) {
    auto lines = figures.lines();
    eng::Ref<eng::Text>* rows[] = {&FigureUI1, &FigureUI2, &FigureUI3};
    // The line count drives the index into rows, so lines() must not return more than three
    // entries.
    for (size_t i = 0; i < lines.size(); ++i)
        if (*rows[i]) (*rows[i])->setText(lines[i]);
}

void EndGame::onEnable() {
    // The panel is enabled before its children are: the effect and its children are started one by one.
    if (m_ParticleSystem)
        for (auto* p : m_ParticleSystem->node().getComponentsInChildren<eng::ParticleSystem>(true))
            p->play(false);
    if (mask)
        mask->setActive(true);
    else
        eng::log::error("EndGame on " + node().path() + ": the cover (mask) is not set");
}

void EndGame::onDisable() {
    // Particles already in flight live out their time.
    if (m_ParticleSystem) m_ParticleSystem->stop(true, eng::ParticleStopBehavior::StopEmitting);
    if (mask) mask->setActive(false);
}
