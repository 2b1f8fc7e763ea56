#include "app/RunOptions.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "game/GameData.h"

namespace app {

std::optional<int> parseOptions(int argc, char** argv, RunOptions& out) {
    CLI::App cli{"Dirt Ridge: a side-view motorbike game", "dirtridge"};
    cli.set_version_flag("--version", std::string("dirtridge ") + DR_VERSION);
    cli.add_option("--scene", out.scene, "Scene to start in (default: the menu, UIScene)");
    cli.add_option("--data-dir", out.dataDir, "Folder for saves and the log, instead of the per-user folder");
    cli.add_option("--platform", out.platform,
                   "Run as this platform (LinuxPlayer, WindowsPlayer, Android, ...)");
    cli.add_option("--map", out.map, "Map of the game scene's steeplechase run")
        ->check(CLI::IsMember(GameData::mapList));
    cli.add_option("--mode", out.mode, "Start the game scene's run in this mode")
        ->check(CLI::IsMember({"steeplechase", "rally"}));
    uint64_t seed = 0;
    auto* seedOpt =
        cli.add_option("--seed", seed, "Seed for the game's random numbers (unseeded by default)");
    cli.add_flag("--headless", out.headless, "No window or sound; fixed frame time; prints a JSON summary");
    cli.add_option("--frames", out.frames, "Stop after N frames")->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", out.seconds, "Stop after S seconds of game time")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", out.screenshot, "Save the last frame to this PNG file and exit");
    cli.add_flag("--autopilot", out.autopilot, "A rider plays the bike with the player's controls");
    cli.add_option("--bike", out.bike, "Ride this bike (J125, miniY110, Y250) instead of the saved one");
    cli.add_option("--roughness", out.roughness, "Rally course roughness 0..1 instead of a random one")
        ->check(CLI::Range(0.0, 1.0));
    cli.add_option("--telemetry", out.telemetry,
                   "Write one CSV row per physics step of the bike to this file");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (*seedOpt) out.seed = seed;
    return std::nullopt;
}

}  // namespace app
