// The course: generating the whole rally course with its 300 trees, and loading a map's two templates and
// building its pieces, each set against the 8.33 ms of one frame at 120 frames per second.
// BM_FrameBudget120 spins through one such frame as the reference line of the same run; the counter
// "frames" of the others is their time in those frames (the goal for the rally course: under 0.25).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Texture.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/Terrains.h"
#include "level/scene.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame120 = 1.0 / 120;  // s

std::unique_ptr<eng::Engine> levelEngine() {
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = true;
    cfg.logFile = false;
    cfg.seed = 1;
    cfg.dataDir = std::filesystem::temp_directory_path() / "dirtridge-bench";
    eng::log::setEcho(false);
    return std::make_unique<eng::Engine>(cfg);
}

::scene& levelBuilder(eng::Engine& e) {
    eng::Node* game = e.scene().createNode("Game");
    game->addComponent<GameControl>();
    auto* s = e.scene().createNode("scene", game)->addComponent<::scene>();
    s->sceneFluctua = 1;
    s->initFunction();
    return *s;
}

void reportFrames(benchmark::State& state, double seconds) {
    state.counters["frames"] = seconds / static_cast<double>(state.iterations()) / kFrame120;
}

void BM_FrameBudget120(benchmark::State& state) {
    for (auto _ : state) {
        auto end = Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrame120));
        while (Clock::now() < end) benchmark::ClobberMemory();
    }
    state.counters["frames"] = 1;
}
BENCHMARK(BM_FrameBudget120)->Unit(benchmark::kMillisecond);

void BM_RallyGenerate(benchmark::State& state) {
    auto engine = levelEngine();
    GameData::Type = GameType::Game_Rally;
    ::scene& s = levelBuilder(*engine);
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        s.CreatScene();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        s.clearScene();
        engine->frame(0);
        state.ResumeTiming();
    }
    reportFrames(state, total);
    GameData::Type = GameType::Game_Steeplechase;
}
BENCHMARK(BM_RallyGenerate)->Unit(benchmark::kMillisecond);

void BM_MapLoad(benchmark::State& state, const std::string& map) {
    auto engine = levelEngine();
    eng::Scene& world = engine->scene();
    auto& physics = world.extension<eng::PhysicsWorld>();
    // The level builder holds the pool's two ground textures for the whole game scene.
    auto grass = engine->assets().load<eng::Texture>("Prefabs/texture/terrain/grass01");
    auto ground = engine->assets().load<eng::Texture>("texture2D/terrain/grid11");
    double total = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto terrain = engine->assets().load<eng::Template>("Prefabs/MapTree/" + map);
        auto items = engine->assets().load<eng::Template>("Prefabs/MapTree/" + map + "Item");
        eng::Node* terrainTree = terrain->instantiate(world);
        eng::Node* itemTree = items->instantiate(world);
        for (Terrains* t : terrainTree->getComponentsInChildren<Terrains>()) t->UpdataCollider();
        physics.flush();
        total += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        terrain.reset();
        items.reset();
        world.destroyImmediate(terrainTree);
        world.destroyImmediate(itemTree);
        engine->frame(0);
        engine->assets().unloadUnused();
        state.ResumeTiming();
    }
    reportFrames(state, total);
}
BENCHMARK_CAPTURE(BM_MapLoad, 田园, std::string("田园"))->Unit(benchmark::kMillisecond);

}  // namespace
