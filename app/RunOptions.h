#pragma once
// The command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// The longest run the command line may ask for: --frames and --seconds beyond these are refused.
constexpr int64_t kMaxFrames = 100'000'000;  // about 19 days at 60 frames a second
constexpr double kMaxSeconds = 1'000'000;    // about 11.5 days of game time
/// The largest --seed: every seed is a whole number from 0 to this, so the summary shows it as given.
constexpr uint64_t kMaxSeed = 9'223'372'036'854'775'807ULL;  // 2^63 - 1

struct RunOptions {
    std::string scene;     ///< first scene (empty: the menu, or the gallery while there is no menu)
    std::string dataDir;   ///< replaces the per-user data folder
    std::string assets;    ///< resource folder searched before the game's own (maps, bikes, config)
    std::string platform;  ///< platform name override ("Android" runs the touch panel)
    std::string map;   ///< map of the steeplechase run, the game's or the player's (empty: the menu's choice)
    std::string mode;  ///< "rally" starts a rally as the HUD's button would; "steeplechase"
    std::optional<uint64_t> seed;  ///< seed of the game's random numbers, 0 .. kMaxSeed
    bool headless = false;         ///< no window; deterministic frames; summary line at the end
    bool untilEnd = false;         ///< a headless run stops once the game's run has ended
    int64_t frames = 0;            ///< stop after this many frames (0: no limit), at most kMaxFrames
    double seconds = 0;            ///< stop after this much game time in s (0: no limit), at most kMaxSeconds
    std::string screenshot;        ///< PNG written after the last frame
    bool physicsDebug = false;     ///< stroke every collider, joint and contact point over the picture
    bool autopilot = false;        ///< a rider plays the bike through the player's controls
    std::string bike;              ///< bike to ride instead of the saved one ("J125", "miniY110", "Y250")
    double roughness = -1;         ///< rally course roughness 0..1 instead of a random one (-1: random)
    std::string telemetry;         ///< CSV file with one row per physics step of the bike
    std::string replay;            ///< a replay to play (windowed), re-ride (headless) or time (--benchmark)
    bool benchmark = false;        ///< time demo: no frame cap or vsync, timing summary at the end
    float renderScale = 1;         ///< the world's resolution as a fraction of the screen's (0.5 to 1)
    int windowWidth = 1280;        ///< px of the window at start (--window W x H)
    int windowHeight = 720;
    std::string edit;                    ///< map opened in the terrain editor (empty: no editor)
    bool editDemo = false;               ///< the editor runs a scripted stroke (for pictures)
    std::string importFile;              ///< a shared map file to store in the player's maps, then exit
    std::vector<std::string> exportMap;  ///< NAME FILE: write map NAME as a shared map file, then exit
};

/// Parses argv and checks what it names: the numbers, the scene name, the data folder (created if
/// missing, and it must be writable) and the screenshot's folder (which must exist). Returns an exit code
/// when the program should stop now (help, version, bad options; an error line on stderr says why).
std::optional<int> parseOptions(int argc, char** argv, RunOptions& out);

}  // namespace app
