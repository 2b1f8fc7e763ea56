/*
 * Works out after each frame why the run would be over, and quits the engine when the ride itself
 * is. A signal is looked at first, then a replay, then the game's own run end, so an interrupted
 * run is not reported as anything else.
 */
#include "app/RunEndWatch.h"

#include "app/Interrupt.h"
#include "engine/core/Scene.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"

namespace app {

bool RunEndWatch::autopilotRevives(eng::Engine& engine) {
    for (eng::Node* root : engine.scene().roots())
        for (AutoPilot* a : root->getComponentsInChildren<AutoPilot>())
            if (a->willRevive()) return true;
    return false;
}

void RunEndWatch::endFrame(eng::Engine& engine) {
    if (interrupt::signal() != 0) {
        // No quit is needed here, as InterruptWatch does that.
        engine.report("ended", "interrupted");
        return;
    }
    RunContext& run = RunContext::of(engine);
    if (run.replay) {
        engine.report("ended", run.replayCheck.done ? "replay" : "limit");
        if (run.replayCheck.done) engine.quit();
        return;
    }
    RunEnd end = run.lastRunEnd;
    if (end == RunEnd::None || (end == RunEnd::Crash && autopilotRevives(engine))) {
        engine.report("ended", "limit");
        return;
    }
    engine.report("ended", runEndName(end));
    engine.quit();
}

}  // namespace app
