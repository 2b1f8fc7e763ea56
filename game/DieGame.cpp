/*
 * Uses one set of nodes for four situations: a fall, time running out, leaving and a pause. Each
 * has a method that sets the title and switches the buttons, because the nodes keep what the
 * previous situation left. setFigures() and setUIText() fill in the numbers. Without the cover the
 * methods that need it log an error and change nothing; other missing nodes are skipped.
 */
#include "game/DieGame.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

DR_COMPONENT(DieGame);

namespace {

void show(const eng::Ref<eng::Node>& n, bool on) {
    if (n) n->setActive(on);
}

void say(const eng::Ref<eng::Text>& t, std::string text) {
    if (t) t->setText(std::move(text));
}

}  // namespace

bool DieGame::maskSet() const {
    if (mask) return true;
    eng::log::error("DieGame on " + node().path() + ": the cover (mask) is not set");
    return false;
}

void DieGame::restUI() {
    if (!maskSet()) return;
    // The title and buttons are prepared with the cover hidden; setUIText() shows it together with
    // the run's numbers.
    mask->setActive(false);
    say(messageUI, "倒地");
    show(revive, true);
    show(excit, true);
    show(excit2, false);
    show(continueUI, false);
    show(restartUI, true);
}

void DieGame::setTimeStop() {
    if (!maskSet()) return;
    mask->setActive(true);
    say(messageUI, "时间到");
    show(revive, false);
    show(continueUI, false);
    // excit and excit2 are alternatives: each situation shows one and hides the other, and only
    // this one picks excit2.
    show(excit, false);
    show(excit2, true);
    show(restartUI, true);
}

void DieGame::exitStop() {
    if (!maskSet()) return;
    mask->setActive(true);
    say(messageUI, "退出游戏");
    if (revive) {
        revive->setActive(false);
        show(continueUI, true);
    }
    show(excit, true);
    show(excit2, false);
    show(restartUI, false);
}

void DieGame::pauseStop() {
    if (!maskSet()) return;
    mask->setActive(true);
    say(messageUI, kPaused);
    show(revive, false);
    show(continueUI, true);
    show(restartUI, true);
    show(excit, true);
    show(excit2, false);
}

void DieGame::setFigures(const RunFigures& figures) {
    // lines() must give at least three entries. The cover is not checked, since only the labels
    // are touched.
    auto lines = figures.lines();
    say(FigureUI1, lines[0]);
    say(FigureUI2, lines[1]);
    say(FigureUI3, lines[2]);
}

void DieGame::setUIText(const std::string& timeData, const std::string& dieNumberData,
                        const std::string& scareUIData) {
    if (!maskSet()) return;
    mask->setActive(true);
    say(TimeUI, "游戏时间:" + timeData);
    say(DieNumberUI, "死亡次数:" + dieNumberData);
    say(ScareUI, "金币:" + scareUIData);
}
