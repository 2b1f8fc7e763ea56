/*
 * Turns the command line into a RunOptions in two passes. The parser fills the fields and runs the
 * checks attached to single options; then the helpers here check what needs the file system,
 * another option or a wording of its own. Each helper returns an error text, empty when the value
 * is accepted, and the first text that is not empty stops the checks after it. The readers write
 * their result only on success, so a refused value leaves the default in place.
 */
#include "app/RunOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <system_error>

#include <unistd.h>

#include "engine/core/Format.h"
#include "level/MapName.h"

namespace app {

namespace fs = std::filesystem;

namespace {

/// A whole number of frames, 0..kMaxFrames; an error text otherwise.
std::string readFrames(const std::string& text, int64_t& out) {
    int64_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Range errors are told apart from text that is no number: -3 and 200000000 parse to their end
    // and get the range message, while 12x stops at the x and falls through to the next test.
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc{} && end == text.data() + text.size() && (v < 0 || v > kMaxFrames)))
        return "--frames " + text + ": must be from 0 to " + std::to_string(kMaxFrames);
    if (ec != std::errc{} || end != text.data() + text.size())
        return "--frames " + text + ": not a whole number of frames";
    out = v;
    return {};
}

/// A seed: a whole number 0..kMaxSeed, written in decimal digits only; an error text otherwise.
std::string readSeed(const std::string& text, uint64_t& out) {
    const std::string range = "must be a whole number from 0 to " + std::to_string(kMaxSeed);
    const char* first = text.data();
    // A lone minus sign does not count as negative, so it reaches the parser as it stands and is
    // refused as no number.
    const char* last = first + text.size();
    // A minus sign followed by digits is a number, only out of range.
    const bool negative = !text.empty() && text[0] == '-' && text.size() > 1;
    uint64_t v = 0;
    // The unsigned parse takes no sign, so the minus is stepped over and only the digits are read.
    // That lets -5 get the range message instead of being called no number.
    auto [end, ec] = std::from_chars(negative ? first + 1 : first, last, v);
    if (end != last || text.empty() || (ec != std::errc{} && ec != std::errc::result_out_of_range))
        return "--seed " + text + ": not a whole number (" + range + ")";
    // Values from 2^63 to 2^64 - 1 fit the type and parse without an error, so the comparison has
    // to catch them; larger ones come back as out of range.
    if (negative || ec == std::errc::result_out_of_range || v > kMaxSeed)
        return "--seed " + text + ": " + range;
    out = v;
    return {};
}

/// Seconds of game time, a finite number 0..kMaxSeconds; an error text otherwise.
std::string readSeconds(const std::string& text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Empty text needs its own test: strtod stops where it started, which is also the end of the
    // text. For 12s it stops at the s, and the text is refused.
    if (text.empty() || end != text.c_str() + text.size()) return "--seconds " + text + ": not a number";
    // strtod also reads inf and nan, which are turned away here. Exponents are fine: 1e3 is 1000
    // seconds.
    if (!std::isfinite(v) || v < 0 || v > kMaxSeconds)
        return "--seconds " + text + ": must be a finite number from 0 to " +
               std::to_string(static_cast<int64_t>(kMaxSeconds));
    out = v;
    return {};
}

/// A scene name is a path below Scenes/ without its extension.
std::string checkScene(const std::string& name) {
    if (name.empty()) return "--scene: the scene name is empty";
    fs::path p(name);
    if (p.is_absolute()) return "--scene " + name + ": a scene name, not a path (Scenes/<name>.json)";
    // Whole path parts are compared, so a/../b is refused while a name such as a..b passes.
    for (const auto& part : p)
        if (part == "..") return "--scene " + name + ": a scene name may not leave the Scenes folder";
    return {};
}

/// The data folder exists (or is created) and takes a file.
std::string checkDataDir(const std::string& dir) {
    if (dir.empty()) return "--data-dir: the folder name is empty";
    std::error_code ec;
    fs::path p(dir);
    if (fs::exists(p, ec) && !fs::is_directory(p, ec)) return "--data-dir " + dir + ": not a folder";
    if (!fs::exists(p, ec)) {
        // Makes missing parent folders too. A run that is refused by a later check leaves the new
        // folder behind.
        fs::create_directories(p, ec);
        if (ec || !fs::is_directory(p))
            return "--data-dir " + dir + ": the folder could not be created (" +
                   (ec ? ec.message() : std::string("not a folder")) + ")";
    }
    // The process id keeps two runs that start together on one folder from using the same probe
    // file.
    fs::path probe = p / (".dirtridge-write-check-" + std::to_string(::getpid()));
    bool written = false;
    {
        std::ofstream f(probe, std::ios::binary | std::ios::trunc);
        // The flush hands the bytes to the system, so a write that fails shows up here and not
        // when the stream closes unseen. The block closes the file before it is removed.
        written = f && (f << "ok") && f.flush();
    }
    // The result of the removal is not looked at; only the write decides.
    fs::remove(probe, ec);
    if (!written) return "--data-dir " + dir + ": the folder cannot be written";
    return {};
}

/// A resource folder of the player's own must exist; nothing is created or written there by the game.
std::string checkAssets(const std::string& dir) {
    if (dir.empty()) return "--assets: the folder name is empty";
    std::error_code ec;
    // False for a missing folder as well as for a file, so both get the same message.
    if (!fs::is_directory(dir, ec)) return "--assets " + dir + ": not a folder";
    return {};
}

/// A check that the text is a number from lo to hi. CLI::Range alone lets "nan" through: NaN fails every
/// comparison, so it is never below lo nor above hi.
std::function<std::string(const std::string&)> numberFrom(double lo, double hi) {
    // The bounds are captured by value because the check runs during parsing, after numberFrom has
    // returned.
    return [lo, hi](const std::string& v) -> std::string {
        char* end = nullptr;
        double r = std::strtod(v.c_str(), &end);
        // The text must hold a number and nothing after it, so an empty text and 0.5x are refused.
        // Both bounds are allowed values. Asking for r inside the bounds, not outside them, is
        // what turns NaN away.
        if (end != v.c_str() && *end == 0 && r >= lo && r <= hi) return "";
        return "must be a number from " + eng::format("{0}", lo) + " to " + eng::format("{0}", hi);
    };
}

/// "WxH" with a width of 320 to 7680 px and a height of 240 to 4320 px.
std::string readWindow(const std::string& text, int& w, int& h) {
    const std::string why = "--window " + text + ": must be WIDTHxHEIGHT, 320x240 to 7680x4320";
    // Splits at the first x: 1280x720x2 leaves 720x2 as the height, which is then refused for its
    // trailing text. A capital X is not a separator.
    const size_t x = text.find('x');
    if (x == std::string::npos) return why;
    // True only when the digits fill the whole part; a number too large for int gives an error
    // code and is refused as well.
    auto whole = [](std::string_view v, int& out) {
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
        return ec == std::errc() && end == v.data() + v.size() && !v.empty();
    };
    // Parsed into locals first, so that a good width with a bad height does not change w.
    int a = 0, b = 0;
    if (!whole(std::string_view(text).substr(0, x), a) || !whole(std::string_view(text).substr(x + 1), b) ||
        a < 320 || a > 7680 || b < 240 || b > 4320)
        return why;
    w = a;
    h = b;
    return {};
}

/// The screenshot goes into a folder that exists; none is created for it.
std::string checkScreenshot(const std::string& file) {
    if (file.empty()) return "--screenshot: the file name is empty";
    fs::path p(file);
    std::error_code ec;
    if (fs::is_directory(p, ec)) return "--screenshot " + file + ": is a folder";
    fs::path folder = p.parent_path();
    // A bare name such as shot.png has an empty parent and goes into the current folder, so there
    // is nothing to check.
    if (!folder.empty() && !fs::is_directory(folder, ec))
        return "--screenshot " + file + ": the folder " + folder.string() + " does not exist";
    return {};
}

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, RunOptions& out) {
    CLI::App cli{"Dirt Ridge: a side-view motorbike game", "dirtridge"};
    cli.set_version_flag("--version", std::string("dirtridge ") + DR_VERSION);
    // The option pointers are kept to ask later whether the option was given. An empty value that
    // was given is an error, while an empty default is not.
    auto* sceneOpt = cli.add_option("--scene", out.scene, "Scene to start in (default: the menu, UIScene)");
    auto* dataOpt = cli.add_option("--data-dir", out.dataDir,
                                   "Folder for saves and the log, instead of the per-user folder");
    auto* assetsOpt = cli.add_option("--assets", out.assets,
                                     "Resource folder searched before the game's own (maps, bikes, config)");
    cli.add_option("--platform", out.platform,
                   "Run as this platform (LinuxPlayer, WindowsPlayer, Android, ...)");
    cli.add_option("--map", out.map,
                   "Map of the game scene's steeplechase run: one of the game's or of yours")
        ->check([](const std::string& name) { return MapName::problem(name); });
    cli.add_option("--mode", out.mode, "Start the game scene's run in this mode")
        ->check(CLI::IsMember({"steeplechase", "rally"}));
    // Taken as text, like the frames, seconds and window below, so that the readers above decide
    // what is valid and word the errors.
    std::string seed;
    auto* seedOpt = cli.add_option("--seed", seed,
                                   "Seed for the game's random numbers, a whole number from 0 to " +
                                       std::to_string(kMaxSeed) + " (unseeded by default)");
    cli.add_flag("--headless", out.headless, "No window or sound; fixed frame time; prints a JSON summary");
    auto* untilEndOpt = cli.add_flag("--until-end", out.untilEnd,
                                     "With --headless: stop once the run has ended (finish, crash, time-out, "
                                     "left) and say how in the summary (\"ended\")");
    std::string frames, seconds;
    auto* framesOpt = cli.add_option("--frames", frames,
                                     "Stop after N frames (at most " + std::to_string(kMaxFrames) + ")");
    auto* secondsOpt = cli.add_option("--seconds", seconds,
                                      "Stop after S seconds of game time (at most " +
                                          std::to_string(static_cast<int64_t>(kMaxSeconds)) + ")");
    auto* shotOpt = cli.add_option("--screenshot", out.screenshot,
                                   "Save the last frame to this PNG file (its folder must exist) and exit");
    cli.add_flag("--physics-debug", out.physicsDebug, "Draw every collider, joint and contact point on top");
    cli.add_flag("--autopilot", out.autopilot, "A rider plays the bike with the player's controls");
    cli.add_option("--bike", out.bike, "Ride this bike (J125, miniY110, Y250) instead of the saved one");
    // The check sees only a value that was given, so the default of -1 stays possible though it
    // lies outside 0 to 1.
    cli.add_option("--roughness", out.roughness, "Rally course roughness 0..1 instead of a random one")
        ->check(numberFrom(0, 1));
    cli.add_option("--telemetry", out.telemetry,
                   "Write one CSV row per physics step of the bike to this file");
    auto* replayOpt =
        cli.add_option("--replay", out.replay,
                       "Play a replay in the window; with --headless ride it again and say whether "
                       "it reproduced; with --benchmark time drawing it");
    cli.add_flag("--benchmark", out.benchmark,
                 "Time demo: run --frames N (default 600) of the scene (default: a rally of the game scene, "
                 "autopilot, seed 1) with no frame cap or "
                 "vsync; prints a JSON summary of frame times and renderer figures");
    cli.add_option("--render-scale", out.renderScale,
                   "Draw the world at this fraction of the screen's resolution")
        ->check(numberFrom(0.5, 1));
    std::string window;
    auto* windowOpt =
        cli.add_option("--window", window, "Window size in px, WIDTHxHEIGHT (default 1280x720)");
    cli.add_option("--edit", out.edit,
                   "Open this map in the terrain editor (a new flat map if it does not exist)");
    cli.add_flag("--edit-demo", out.editDemo, "The terrain editor drags a scripted stroke (for screenshots)");
    auto* importOpt =
        cli.add_option("--import", out.importFile,
                       "Store a shared map file (.drmap) among your maps, print the name it was "
                       "stored under and exit (1 with the reason for a refused file)");
    // Exactly two values are taken, so a filled exportMap holds the name at index 0 and the file
    // at index 1.
    auto* exportOpt =
        cli.add_option("--export-map", out.exportMap,
                       "Write the map NAME (the game's or yours) as a shared map file FILE and exit")
            ->expected(2)
            ->type_name("NAME FILE");
    importOpt->excludes(exportOpt);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version requests arrive here as exceptions too. The library prints the text and
        // gives 0 for those, and another code for a real error.
        return cli.exit(e);
    }
    std::string why;
    if (*seedOpt) {
        uint64_t v = 0;
        why = readSeed(seed, v);
        // The seed stays unset when it is refused or not given, which is different from a seed of
        // 0.
        if (why.empty()) out.seed = v;
    }
    // From here each check runs only while why is empty, so one error is reported at a time.
    if (why.empty() && *untilEndOpt && !out.headless)
        why = "--until-end stops a headless run: add --headless";
    if (why.empty() && *framesOpt) why = readFrames(frames, out.frames);
    if (why.empty() && *secondsOpt) why = readSeconds(seconds, out.seconds);
    if (why.empty() && *sceneOpt) why = checkScene(out.scene);
    if (why.empty() && *windowOpt) why = readWindow(window, out.windowWidth, out.windowHeight);
    if (why.empty() && *shotOpt) why = checkScreenshot(out.screenshot);
    // Comes after the checks of the numbers, scene, window and screenshot because it may create
    // the folder: a mistake in any of those leaves the disk untouched.
    if (why.empty() && *dataOpt) why = checkDataDir(out.dataDir);
    if (why.empty() && *assetsOpt) why = checkAssets(out.assets);
    if (why.empty() && *replayOpt && out.replay.empty()) why = "--replay: the file name is empty";
    if (!why.empty()) {
        std::cerr << "dirtridge: " << why << "\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
