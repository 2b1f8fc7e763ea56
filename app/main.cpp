// The game executable: parses the command line, sets up the engine and its modules, runs the first scene.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/RunOptions.h"
#include "bike/AutoPilot.h"
#include "bike/MotoControl.h"
#include "bike/RideRecord.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#if __has_include("level/scene.h")
#include "level/scene.h"
#define DR_HAVE_LEVEL_SCENE 1
#endif

namespace {

/// The last line of a headless run: what ran and the figures the scene reported.
eng::Json summary(eng::Engine& engine, double wallSeconds) {
    eng::Json s = eng::Json::object();
    s["scene"] = engine.sceneName();
    s["frames"] = engine.time().frameCount();
    s["sim_seconds"] = engine.time().time();
    s["wall_seconds"] = wallSeconds;
    for (auto& [key, value] : engine.reportValues().members()) s[key] = value;
    return s;
}

bool haveDisplay() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

}  // namespace

int main(int argc, char** argv) {
    app::RunOptions opt;
    if (auto code = app::parseOptions(argc, argv, opt)) return *code;

    if (!opt.headless && !haveDisplay()) {
        std::cerr
            << "dirtridge: no display found (DISPLAY is not set). Run with --headless, or take an offscreen "
               "screenshot: SDL_VIDEODRIVER=offscreen dirtridge --frames 60 --screenshot shot.png\n";
        return 2;
    }

    eng::EngineConfig cfg;
    cfg.dataDir = opt.dataDir;
    cfg.platform = opt.platform;
    cfg.seed = opt.seed;
    // The game scene's run: the map, and a rally started on its first frame as the HUD's button would.
    if (!opt.map.empty()) GameData::MapName = opt.map;
    GameControl::startRally = opt.mode == "rally";
    if (GameControl::startRally) GameData::Type = GameType::Game_Rally;
    cfg.headless = opt.headless;
    // Headless runs and screenshots use the fixed frame time, so --frames N always covers the same game time.
    cfg.deterministic = opt.headless || !opt.screenshot.empty();
    eng::Engine engine(cfg);
    eng::log::info("Dirt Ridge " DR_VERSION " as " + engine.platform().name() + ", data in " +
                   engine.platform().dataDir().string());

    // Input always (it polls the platform's events; a phone run on a desktop takes the mouse as a finger);
    // the window, renderer and sound unless headless.
    eng::InputOptions input;
    input.mouseAsTouch = engine.platform().isMobile();
    engine.addModule(std::make_unique<eng::Input>(engine, input));
    eng::Window* window = nullptr;
    if (!opt.headless) {
        eng::WindowConfig wc;
        wc.pollEvents = false;
        window = &engine.addModule(std::make_unique<eng::Window>(wc));
        if (!window->ok()) return 2;
        engine.addModule(std::make_unique<eng::Renderer>());
        engine.addModule(std::make_unique<eng::UiModule>(window));
        engine.addModule(std::make_unique<eng::Audio>());
    } else {
        engine.addModule(std::make_unique<eng::UiModule>());
    }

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
    // The ride: bike, course roughness, autopilot and telemetry.
    MotoControl::bikeOverride = opt.bike;
#ifdef DR_HAVE_LEVEL_SCENE
    scene::roughnessOverride = static_cast<float>(opt.roughness);
#endif
    if (opt.seed) engine.report("seed", eng::Json(static_cast<int64_t>(*opt.seed)));
    if (opt.roughness >= 0) engine.report("roughness", eng::Json(opt.roughness));
    if (!opt.telemetry.empty() && !RideRecord::openTelemetry(opt.telemetry)) return 1;
    AutoPilot::requested = opt.autopilot;
    auto wallStart = std::chrono::steady_clock::now();
    if (!engine.loadScene(opt.scene)) {
        std::cerr << "dirtridge: the scene \"" << opt.scene << "\" could not be loaded (see the log above)\n";
        return 1;
    }
    if (opt.autopilot) engine.scene().createNode("AutoPilot")->addComponent<AutoPilot>();
    int64_t frames = opt.frames;
    if (opt.headless && frames == 0 && opt.seconds == 0) frames = 600;
    if (window && !opt.screenshot.empty()) {
        // The last frame is the one saved.
        if (frames <= 0 && opt.seconds <= 0) frames = 1;
        if (frames != 1) engine.run(frames > 0 ? frames - 1 : 0, opt.seconds);  // run(0, 0) would never end
        window->requestScreenshot(opt.screenshot);
        engine.frame(0);
        if (!window->screenshotSaved()) return 1;
    } else {
        engine.run(frames, opt.seconds);
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    RideRecord::closeTelemetry();
    if (opt.headless) std::cout << summary(engine, wall).dump() << std::endl;
    return 0;
}
