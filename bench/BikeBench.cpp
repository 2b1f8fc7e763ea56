// A ride on the bike test course with the autopilot: the frame's cost with the first bike against its cost
// after 20 revives (each revive destroys a bike and builds a new one), side by side in one run. The counters
// show what the scene holds: the same number of components and physics bodies at revive 20 as at the first
// bike means every destroyed bike is really gone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/GameControl.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"
#include "rigs/BikeTestControl.h"

namespace {

void BM_RideFrame(benchmark::State& state) {
    eng::log::setEcho(false);
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = true;
    cfg.logFile = false;
    cfg.seed = 11;
    cfg.dataDir = std::filesystem::temp_directory_path() / "dirtridge-bench";
    eng::Engine engine(cfg);
    engine.addModule(std::make_unique<eng::Input>(engine));
    RunContext::of(engine).bike = "Y250";
    if (!engine.loadScene("BikeTest")) {
        state.SkipWithError("no BikeTest scene");
        return;
    }
    engine.scene().createNode("AutoPilot")->addComponent<AutoPilot>();
    engine.frame(0);
    auto* rig = engine.scene().find("Game")->getComponent<BikeTestControl>();
    for (int64_t i = 0; i < state.range(0); ++i) {
        // A revive as the game does it: the old bike goes at the end of a frame, the new one comes after.
        float x = rig->bike() ? rig->bike()->carBody->position().x : 0;
        if (rig->bike()) engine.scene().destroy(&rig->bike()->node());
        engine.frame(0);
        rig->spawnAt(x - 2, 2);
        for (int f = 0; f < 30; ++f) engine.frame(0);
    }
    for (auto _ : state) engine.frame(0);
    state.counters["components"] = static_cast<double>(engine.scene().componentCount());
    state.counters["bodies"] = static_cast<double>(engine.scene().extension<eng::PhysicsWorld>().bodyCount());
    GameControl::State = GameState::MAIN_INTERFACE;
    eng::log::setEcho(true);
}
BENCHMARK(BM_RideFrame)->Arg(0)->Arg(20)->Iterations(3000);

}  // namespace
