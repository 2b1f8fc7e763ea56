#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct RunOptions {
    std::string scene;     ///< first scene (empty: the menu, or the gallery while there is no menu)
    std::string dataDir;   ///< replaces the per-user data folder
    std::string platform;  ///< platform name override ("Android" runs the touch panel)
    std::string map;       ///< map of the steeplechase run (empty: the menu's choice, "田园" at start)
    std::string mode;      ///< "rally" starts a rally as the HUD's button would; "steeplechase"
    std::optional<uint64_t> seed;  ///< seed of the game's random numbers
    bool headless = false;         ///< no window; deterministic frames; summary line at the end
    int64_t frames = 0;            ///< stop after this many frames (0: no limit)
    double seconds = 0;            ///< stop after this much game time in s (0: no limit)
    std::string screenshot;        ///< PNG written after the last frame
    bool autopilot = false;        ///< a rider plays the bike through the player's controls
    std::string bike;              ///< bike to ride instead of the saved one ("J125", "miniY110", "Y250")
    double roughness = -1;         ///< rally course roughness 0..1 instead of a random one (-1: random)
    std::string telemetry;         ///< CSV file with one row per physics step of the bike
};

/// Parses argv. Returns an exit code when the program should stop now (help, version, bad options).
std::optional<int> parseOptions(int argc, char** argv, RunOptions& out);

}  // namespace app
