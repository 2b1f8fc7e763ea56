// The game executable: parses the command line, sets up the engine, its modules and the run's context, runs
// the first scene and ends with the run's summary and exit code.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/BenchmarkRun.h"
#include "app/FailureWatch.h"
#include "app/Interrupt.h"
#include "app/MapCommands.h"
#include "app/ReplayRun.h"
#include "app/RunEndWatch.h"
#include "app/RunOptions.h"
#include "app/Summary.h"
#include "editor/MapWorkshop.h"
#include "editor/TerrainEditorTool.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsDebugView.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/ImGuiModule.h"
#include "engine/ui/UiModule.h"
#include "frontend/Settings.h"
#include "game/GameData.h"
#include "game/InputBindings.h"
#include "game/MapCatalogue.h"
#include "game/RunContext.h"
#include "level/MapName.h"
#include "rigs/AutoPilot.h"

namespace {

bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

/// What the options ask for that this run cannot do (an exit code, with the line on stderr), and the
/// options that follow from others: the time demo's default run, the editor's scene.
std::optional<int> settleOptions(app::RunOptions& opt) {
    if (opt.benchmark && opt.headless) {
        std::cerr << "dirtridge: --benchmark times drawing and needs a window; leave out --headless\n";
        return 2;
    }
    if (opt.benchmark && opt.scene.empty() && opt.replay.empty()) {
        // The default time demo is a run: a rally of the game scene on a fixed course, ridden by the
        // autopilot.
        opt.scene = "GameScene";
        if (opt.mode.empty()) opt.mode = "rally";
        if (!opt.seed) opt.seed = 1;
        if (opt.roughness < 0) opt.roughness = 0.5;
        opt.autopilot = true;
    }
    if (!opt.importFile.empty() || !opt.exportMap.empty()) opt.headless = true;  // a script's command
    if (!opt.headless && !haveDisplay()) {
        std::cerr
            << "dirtridge: no display found (DISPLAY is not set). Run with --headless, or take an offscreen "
               "screenshot: SDL_VIDEODRIVER=offscreen dirtridge --frames 60 --screenshot shot.png\n";
        return 2;
    }
    if (!opt.edit.empty()) {
        if (std::string why = MapName::problem(opt.edit); !why.empty()) {
            std::cerr << "dirtridge: --edit \"" << opt.edit << "\" refused: " << why << "\n";
            return 2;
        }
        opt.scene = "Editor";
    }
    return std::nullopt;
}

/// The engine's settings for the options. The map and the mode of the game scene's run are the game's
/// class-wide choice, set here before any scene reads it.
eng::EngineConfig engineConfig(const app::RunOptions& opt) {
    eng::EngineConfig cfg;
    cfg.dataDir = opt.dataDir;
    if (!opt.assets.empty()) cfg.assetRoots = {opt.assets, DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    cfg.platform = opt.platform;
    cfg.seed = opt.seed;
    if (!opt.map.empty()) GameData::MapName = opt.map;
    if (opt.mode == "rally") GameData::Type = GameType::Game_Rally;
    cfg.headless = opt.headless;
    // Headless runs and screenshots use the fixed frame time, so --frames N always covers the same game time.
    cfg.deterministic = opt.headless || opt.benchmark || !opt.screenshot.empty();
    return cfg;
}

/// The run's context from the options: a rally started on the game scene's first frame as the HUD's button
/// would, the bike, the course's roughness, the autopilot, the editor's map and demo stroke.
void startRun(RunContext& run, const app::RunOptions& opt) {
    run.startRally = opt.mode == "rally";
    if (!opt.edit.empty()) {
        run.editMap = opt.edit;
        run.editDemo = opt.editDemo;
    }
    run.bike = opt.bike;
    run.roughness = static_cast<float>(opt.roughness);
    run.autopilot = opt.autopilot;
}

/// The modules that watch the run: signals, --until-end, the failures that end a headless run; and the
/// question long loads ask.
void addWatchers(eng::Engine& engine, const app::RunOptions& opt) {
    engine.addModule(std::make_unique<app::interrupt::InterruptWatch>());
    // A replay ridden headless or timed ends with its ride.
    if (opt.untilEnd || (!opt.replay.empty() && (opt.headless || opt.benchmark)))
        engine.addModule(std::make_unique<app::RunEndWatch>());
    // Long loads (a map's templates) give up between their steps once SIGTERM or SIGINT has come.
    engine.setCancelCheck([] { return app::interrupt::signal() != 0; });
    if (opt.headless) engine.addModule(std::make_unique<app::FailureWatch>());
}

/// Input always (it polls the platform's events; a phone run on a desktop takes the mouse as a finger); the
/// window, renderer and sound unless headless; the editor's panels. False when the window cannot open.
bool addModules(eng::Engine& engine, const app::RunOptions& opt, eng::Window*& window) {
    eng::InputOptions input;
    input.mouseAsTouch = engine.platform().isMobile();
    input.builtInAxes = InputBindings::builtIn();  // where Config/input.json is missing or broken
    engine.addModule(std::make_unique<eng::Input>(engine, input));
    window = nullptr;
    if (!opt.headless) {
        eng::WindowConfig wc;
        wc.pollEvents = false;
        wc.vsync = !opt.benchmark;
        wc.width = opt.windowWidth;
        wc.height = opt.windowHeight;
        window = &engine.addModule(std::make_unique<eng::Window>(engine, wc));
        if (!window->ok()) return false;
        // The sky's colour at once, while the sound, the scene and its pictures load.
        window->presentPlain({0.81f, 0.91f, 0.97f, 1});
        auto& renderer = engine.addModule(std::make_unique<eng::Renderer>());
        renderer.setRenderScale(opt.renderScale);
        // A window shows its first frame at once and its pictures as they decode; a screenshot and a
        // benchmark wait for them (a benchmark times frames of the whole picture, from its first one).
        renderer.setProgressiveStart(opt.screenshot.empty() && !opt.benchmark);
        engine.addModule(std::make_unique<eng::UiModule>(window));
        engine.addModule(std::make_unique<eng::Audio>());
        if (opt.physicsDebug) engine.addModule(std::make_unique<eng::PhysicsDebugView>());  // draws last
    } else {
        engine.addModule(std::make_unique<eng::UiModule>());
    }
    // The editor's panels, over everything: on a desktop the menu leads to the editor, so they are there
    // from the start (headless only for --edit).
    if ((window && !engine.platform().isMobile()) || !opt.edit.empty()) {
        eng::ImGuiOptions gui;
        gui.glyphText = TerrainEditorTool::texts() + MapWorkshop::texts() + opt.edit;
        for (const auto& m : MapCatalogue::names(engine)) gui.glyphText += m;
        gui.commonChinese = true;  // the names the player types
        gui.dormant = true;        // built once the editor's scene opens
        engine.addModule(std::make_unique<eng::ImGuiModule>(engine, window, gui));
    }
    return true;
}

/// The first scene: the one asked for, else the menu (the gallery in a build without one).
void pickFirstScene(eng::Engine& engine, app::RunOptions& opt) {
    if (opt.scene.empty()) {
        opt.scene = "UIScene";
        if (!engine.assets().resolve("Scenes/UIScene", {".json"})) {
            opt.scene = "Gallery";
            eng::log::info("No menu scene (Scenes/UIScene.json) in this build yet: starting the Gallery");
        }
    }
    if (opt.headless && !opt.screenshot.empty())
        eng::log::warning(
            "--screenshot needs a window: no picture in a --headless run (use SDL_VIDEODRIVER=offscreen)");
}

/// Runs the frames the options ask for (a screenshot of the last one); the run's exit code so far.
int runFrames(eng::Engine& engine, eng::Window* window, const app::RunOptions& opt) {
    int64_t frames = opt.frames;
    if (opt.headless && frames == 0 && opt.seconds == 0) frames = 600;
    if (!window || opt.screenshot.empty()) {
        engine.run(frames, opt.seconds);
        return 0;
    }
    // The last frame is the one saved.
    if (frames <= 0 && opt.seconds <= 0) frames = 1;
    if (frames != 1) engine.run(frames > 0 ? frames - 1 : 0, opt.seconds);  // run(0, 0) would never end
    if (app::interrupt::signal() != 0) return 0;
    window->requestScreenshot(opt.screenshot);
    engine.frame(0);
    return window->screenshotSaved() ? 0 : 1;
}

/// The run's summary line and exit code: the ride's last figures, the renderer's, a signal, the failures,
/// the fields that are no number; then the teardown (whose saves can still fail the run) and the line.
int endWithSummary(std::optional<eng::Engine>& holder, RunContext& run, const app::RunOptions& opt,
                   double wall, int code) {
    eng::Engine& engine = *holder;
    run.ride.closeTelemetry();
    run.ride.report(engine);  // the last figures too: a crash ends the bike's own reports
    eng::Json s = app::summary(engine, wall);
    app::addRenderFigures(s, engine.module<eng::Renderer>());
    app::addReplayFigures(s, run);
    if (int sig = app::interrupt::signal()) {
        std::cerr << "dirtridge: interrupted by " << app::interrupt::signalName(sig) << " after "
                  << engine.time().frameCount() << " frames\n";
        s["interrupted"] = true;
        code = 128 + sig;
    }
    for (const std::string& why : engine.failures()) {
        std::cerr << "dirtridge: " << why << "\n";
        if (code == 0 && opt.headless) code = 1;
    }
    for (const std::string& field : app::replaceNonFinite(s)) {
        eng::log::error("The run's summary field \"" + field + "\" is not a finite number");
        if (code == 0) code = 1;
    }
    // Runs a script starts (headless, screenshots) end with the summary, after every line the teardown logs.
    const bool summaryLine = opt.headless || !opt.screenshot.empty();
    eng::Json stopped = s;  // what a run stopped during teardown reports
    stopped["interrupted"] = true;
    app::interrupt::setStage(app::interrupt::Stage::TearingDown, summaryLine ? stopped.dump() : "");
    code = app::endRun(holder, code);
    if (summaryLine) std::cout << s.dump() << std::endl;
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    app::interrupt::install();  // before the platform layer starts, so SIGTERM stays ours
    const auto processStart = std::chrono::steady_clock::now();
    app::RunOptions opt;
    if (auto code = app::parseOptions(argc, argv, opt)) return *code;
    if (auto code = settleOptions(opt)) return *code;

    std::optional<eng::Engine> holder;  // torn down before the summary line is printed
    eng::Engine& engine = holder.emplace(engineConfig(opt));
    RunContext& run = RunContext::of(engine);
    startRun(run, opt);
    if (auto code = app::setUpReplay(engine, run, opt)) return *code;
    addWatchers(engine, opt);
    eng::log::info("Dirt Ridge " DR_VERSION " as " + engine.platform().name() + ", data in " +
                   engine.platform().dataDir().string());
    if (!opt.importFile.empty()) return app::importMap(holder, opt.importFile);
    if (!opt.exportMap.empty()) return app::exportMap(holder, opt.exportMap[0], opt.exportMap[1]);
    eng::Window* window = nullptr;
    if (!addModules(engine, opt, window)) return 2;
    pickFirstScene(engine, opt);
    if (opt.seed) engine.report("seed", eng::Json(static_cast<int64_t>(*opt.seed)));
    if (opt.roughness >= 0) engine.report("roughness", eng::Json(opt.roughness));
    if (!opt.telemetry.empty() && !run.ride.openTelemetry(opt.telemetry)) return 1;

    auto wallStart = std::chrono::steady_clock::now();
    eng::Json early = eng::Json::object();  // what a run stopped while loading reports
    early["scene"] = opt.scene;
    early["frames"] = 0;
    early["sim_seconds"] = 0;
    early["interrupted"] = true;
    app::interrupt::setStage(app::interrupt::Stage::Loading, opt.headless ? early.dump() : "");
    // The player's language and keys hold in every scene, the editor's and the Gallery's too.
    Settings::current(engine).apply(engine);
    if (!engine.loadScene(opt.scene)) {
        std::cerr << "dirtridge: the scene \"" << opt.scene << "\" could not be loaded (see the log above)\n";
        return 1;
    }
    app::interrupt::setStage(app::interrupt::Stage::Running);
    if (run.autopilot) engine.scene().createNode("AutoPilot")->addComponent<AutoPilot>();
    if (opt.benchmark) {
        eng::Json line = app::runBenchmark(engine, *window, *engine.module<eng::Renderer>(),
                                           opt.frames > 0 ? opt.frames : 600, processStart);
        app::addReplayFigures(line, run);
        // The line goes last: the saves of the scene's teardown log before it.
        int code = app::endRun(holder, 0);
        std::cout << line.dump() << std::endl;
        return code;
    }
    int code = runFrames(engine, window, opt);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return endWithSummary(holder, run, opt, wall, code);
}
