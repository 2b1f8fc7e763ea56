/*
 * Builds the engine, then the window, then the renderer, and stores each in the rig as it goes, so
 * a failed open leaves engine and window set and renderer null.
 */
#include "OffscreenRig.h"

#include <cstdlib>
#include <filesystem>

namespace bench {

bool OffscreenRig::open(benchmark::State& state, const char* dataFolder, int width, int height) {
    // The 0 keeps a driver already chosen in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.logFile = false;
    cfg.dataDir = std::filesystem::temp_directory_path() / dataFolder;
    engine = std::make_unique<eng::Engine>(cfg);
    eng::WindowConfig wc;
    wc.width = width;
    wc.height = height;
    wc.hidden = true;
    wc.vsync = false;
    window = &engine->addModule(std::make_unique<eng::Window>(wc));
    if (!window->ok()) {
        state.SkipWithError("no GL context");
        return false;
    }
    renderer = &engine->addModule(std::make_unique<eng::Renderer>());
    return true;
}

}  // namespace bench
