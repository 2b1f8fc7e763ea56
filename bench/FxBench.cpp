// The particle step at the sizes the game's effects reach (dust, clods, falling leaves), and a curve
// evaluation as the engine model does it each physics step.
#include <benchmark/benchmark.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/fx/AnimationCurve.h"
#include "engine/fx/ParticleSimulation.h"

namespace {

void BM_ParticleStep(benchmark::State& state) {
    eng::ParticleSettings s;
    s.startLifetime = eng::MinMax::constant(1e6f);  // nothing dies: the count stays at the argument
    s.gravityModifier = 1;
    s.sizeOverLifetime = eng::AnimationCurve::linear(0, 1, 1, 0);
    eng::ParticleSimulation sim;
    eng::Random rng(1);
    eng::Mat4 pose;
    sim.emit(s, static_cast<int>(state.range(0)), pose, rng);
    for (auto _ : state) {
        sim.step(s, 1.0f / 120, pose, rng);
        benchmark::DoNotOptimize(sim.particles().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleStep)->Arg(100)->Arg(1000);

void BM_CurveEvaluate(benchmark::State& state) {
    eng::AnimationCurve c({{0, 0.3f, 0, 1.2f}, {0.7f, 1, 0, 0}, {1, 0.8f, -0.6f, 0}});
    float x = 0;
    for (auto _ : state) {
        x += 0.001f;
        if (x > 1) x = 0;
        benchmark::DoNotOptimize(c.evaluate(x));
    }
}
BENCHMARK(BM_CurveEvaluate);

}  // namespace
