// One engine frame over many objects whose per-frame and physics-step calls do nothing: the cost of the
// walks themselves. Compare BM_FrameEmpty with BM_LoopBaseline (the same virtual calls from a bare vector).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace {

class Idle : public eng::Component {
public:
    void update() override { benchmark::DoNotOptimize(this); }
    void physicsStep() override { benchmark::DoNotOptimize(this); }
};

std::unique_ptr<eng::Engine> quietEngine() {
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = true;
    cfg.logFile = false;
    cfg.dataDir = std::filesystem::temp_directory_path() / "dirtridge-bench";
    auto e = std::make_unique<eng::Engine>(cfg);
    e->time().setTargetFrameRate(50);  // one physics step in every frame
    return e;
}

void BM_FrameEmpty(benchmark::State& state) {
    auto engine = quietEngine();
    for (int64_t i = 0; i < state.range(0); ++i) engine->scene().createNode("n")->addComponent<Idle>();
    engine->frame(0);
    for (auto _ : state) engine->frame(0);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameEmpty)->Arg(1000);

void BM_LoopBaseline(benchmark::State& state) {
    std::vector<std::unique_ptr<eng::Component>> comps;
    for (int64_t i = 0; i < state.range(0); ++i) comps.push_back(std::make_unique<Idle>());
    for (auto _ : state) {
        for (auto& c : comps) c->physicsStep();
        for (auto& c : comps) c->update();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoopBaseline)->Arg(1000);

}  // namespace
