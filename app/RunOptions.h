#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
    std::string scene;             ///< first scene (empty: the menu, or the gallery while there is no menu)
    std::string dataDir;           ///< replaces the per-user data folder
    std::string platform;          ///< platform name override ("Android" runs the touch panel)
    std::optional<uint64_t> seed;  ///< seed of the game's random numbers
    bool headless = false;         ///< no window; deterministic frames; summary line at the end
    int64_t frames = 0;            ///< stop after this many frames (0: no limit)
    double seconds = 0;            ///< stop after this much game time in s (0: no limit)
    std::string screenshot;        ///< PNG written after the last frame
    bool benchmark = false;        ///< time demo: no frame cap or vsync, timing summary at the end
    float renderScale = 1;         ///< the world's resolution as a fraction of the screen's (0.5 to 1)
};

/// Parses argv. Returns an exit code when the program should stop now (help, version, bad options).
std::optional<int> parseOptions(int argc, char** argv, RunOptions& out);

}  // namespace app
