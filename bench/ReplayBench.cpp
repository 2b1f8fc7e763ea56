// What recording a run costs a physics step: the game scene's run on 田园 ridden by the autopilot, one
// physics step a frame, with the run's tape idle (0) and recording (1), side by side in one run; and the
// tape's own work of a step alone (BM_ReplayRecordOnly: the step's pose, checkpoint and input record, no
// physics). The counter bytes_per_step is what the recording grows by a step, as the file would hold it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/ReplayTape.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"

namespace {

constexpr float kStep = 0.02f;  // s, the game's physics step: one a frame here

/// An engine on the game scene, its run on 田园 started and ridden by the autopilot.
struct Run {
    Run() {
        eng::log::setEcho(false);
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.logFile = false;
        cfg.seed = 5;
        cfg.dataDir = std::filesystem::temp_directory_path() / "dirtridge-bench-replay";
        engine = std::make_unique<eng::Engine>(cfg);
        engine->addModule(std::make_unique<eng::Input>(*engine));
        GameData::MapName = "田园";
        GameData::Type = GameType::Game_Steeplechase;
        RunContext::of(*engine).ghosts = false;
        ok = engine->loadScene("GameScene");
        if (!ok) return;
        engine->scene().createNode("AutoPilot")->addComponent<AutoPilot>();
        for (int i = 0; i < 2000 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(kStep);
        ok = GameControl::State == GameState::IN_GAME;
    }
    ~Run() {
        engine.reset();
        GameControl::State = GameState::MAIN_INTERFACE;
        eng::log::setEcho(true);
    }
    ReplayTape& tape() { return engine->scene().extension<ReplayTape>(); }
    std::unique_ptr<eng::Engine> engine;
    bool ok = false;
};

void BM_ReplayRecord(benchmark::State& state) {
    Run run;
    if (!run.ok) {
        state.SkipWithError("the run on 田园 did not start");
        return;
    }
    const bool recording = state.range(0) != 0;
    if (!recording) run.tape().stop();
    if (run.tape().recording() != recording) {
        state.SkipWithError("the tape is not as asked");
        return;
    }
    for (auto _ : state) run.engine->frame(kStep);
    state.counters["recording"] = recording;
    if (std::shared_ptr<Replay> rp = recording ? run.tape().takeRecording() : nullptr;
        rp && !rp->steps.empty())
        state.counters["bytes_per_step"] =
            static_cast<double>(rp->encode().size()) / static_cast<double>(rp->steps.size());
}
BENCHMARK(BM_ReplayRecord)->Arg(0)->Arg(1)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_ReplayRecordOnly(benchmark::State& state) {
    Run run;
    if (!run.ok || !run.tape().recording()) {
        state.SkipWithError("the run on 田园 did not start recording");
        return;
    }
    MotoControl* bike = nullptr;
    for (eng::Node* root : run.engine->scene().roots())
        if (auto* m = root->getComponentInChildren<MotoControl>()) bike = m;
    if (!bike) {
        state.SkipWithError("no bike");
        return;
    }
    ReplayTape& tape = run.tape();
    StepInput in;
    int64_t steps = 0;
    for (auto _ : state) {
        tape.beforeFixedStep(run.engine->scene(), kStep);
        in.throttle = static_cast<float>(steps % 100);
        tape.took(*bike, in);
        ++steps;
    }
}
BENCHMARK(BM_ReplayRecordOnly)->Iterations(30000)->Unit(benchmark::kMicrosecond);

}  // namespace
