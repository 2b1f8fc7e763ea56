// A headless ride as `dirtridge --headless --autopilot` rides it: one minute of game time (7200 frames at the
// game scene's 120 frames per game second) with the same modules (input, the headless UI) and the log file in
// the data folder, the echo to stderr left off. The counter "game_s_per_wall_s" is game seconds ridden per
// second of wall time (loading the scene and building the course are not timed).
//   rally      the game scene's rally on seed 1, roughness 0.5: what checking a recorded run, tuning the
//              autopilot and soak tests ride;
//   bike_test  the same minute on the bike's own test course (BikeTest): the bike, its physics and the
//              autopilot with no HUD, course generator, trees or backdrops around them, as the baseline of
//              the same run. The gap between the two is what a headless game frame does beyond riding.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/RunContext.h"
#include "rigs/AutoPilot.h"

namespace {

constexpr int kFramesPerGameSecond = 120;  // what the game scene and the bike test course ask for
constexpr double kRideSeconds = 60;        // game s

/// The game's class-wide choices a rally run makes (as the app's --mode rally does), put back afterwards.
class RideSettings {
public:
    explicit RideSettings(bool rally) {
        GameData::Type = rally ? GameType::Game_Rally : GameType::Game_Steeplechase;
    }
    ~RideSettings() {
        GameControl::State = GameState::MAIN_INTERFACE;
        GameData::Type = GameType::Game_Steeplechase;
    }
    RideSettings(const RideSettings&) = delete;
    RideSettings& operator=(const RideSettings&) = delete;
};

std::unique_ptr<eng::Engine> rideEngine(const std::filesystem::path& dataDir) {
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = true;
    cfg.seed = 1;
    cfg.dataDir = dataDir;
    auto e = std::make_unique<eng::Engine>(cfg);
    e->addModule(std::make_unique<eng::Input>(*e));
    e->addModule(std::make_unique<eng::UiModule>());
    return e;
}

void BM_HeadlessRide(benchmark::State& state, const std::string& sceneName, bool rally) {
    eng::log::setEcho(false);
    const auto dataDir = std::filesystem::temp_directory_path() / "dirtridge-bench-ride";
    const auto frames = static_cast<int64_t>(kRideSeconds * kFramesPerGameSecond);
    double wall = 0, game = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RideSettings settings(rally);
        auto engine = rideEngine(dataDir);
        RunContext& run = RunContext::of(*engine);
        run.startRally = rally;
        run.roughness = rally ? 0.5f : -1;
        run.autopilot = true;
        if (!engine->loadScene(sceneName)) {
            state.SkipWithError(("no " + sceneName + " scene").c_str());
            break;
        }
        engine->scene().createNode("AutoPilot")->addComponent<AutoPilot>();
        engine->frame(0);  // onStart: the course is built, the rally started
        const double startTime = engine->time().time();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        engine->run(frames);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game += engine->time().time() - startTime;
        state.PauseTiming();
        state.counters["frame_rate"] = engine->time().targetFrameRate();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["game_s_per_wall_s"] = wall > 0 ? game / wall : 0;
    state.counters["us_per_frame"] =
        wall > 0 ? wall * 1e6 / (static_cast<double>(frames) * static_cast<double>(state.iterations())) : 0;
    eng::log::setEcho(true);
}
BENCHMARK_CAPTURE(BM_HeadlessRide, rally, std::string("GameScene"), true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_HeadlessRide, bike_test, std::string("BikeTest"), false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
