// The game executable started as a player or a script would: bad command lines are refused with a clear
// line and a non-zero exit, failures are not reported as success, and SIGTERM ends a run promptly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Files.h"

// Runs the game executable as a child process and judges it by its exit code, its two output
// streams and the files it leaves. start() spawns the program with stdout and stderr redirected
// into out.txt and err.txt under a temporary folder, finish() waits for the pid and reads both
// files into a GameRun, and game() joins the two. Tests that send a signal call start() and
// finish() themselves and watch err.txt in between to time it. Both file names are fixed, so runs
// sharing a TempDir must follow one another.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The code stays -1 when the program could not be spawned or had to be killed for running too
// long, so a check against a real exit code fails on either.
struct GameRun {
    int code = -1;  ///< exit code, or 128 + the signal that ended it
    std::string out, err;
    /// The last line written to stdout.
    std::string lastLine() const {
        // Trailing newlines go first, since rfind would otherwise find the final one and give an
        // empty line: "a\nb\n" becomes "a\nb", the newline is at 1, and "b" is returned.
        std::string s = out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        auto nl = s.rfind('\n');
        return nl == std::string::npos ? s : s.substr(nl + 1);
    }
};

// A file that is missing or cannot be opened reads as empty instead of failing, so the loops that
// poll err.txt just see no match yet.
std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

/// Starts the game with args (stdout and stderr into files under dir); returns its pid.
pid_t start(const test::TempDir& dir, const std::vector<std::string>& args) {
    // The strings live here while argv holds bare pointers into them, so the vector must be
    // complete before any pointer is taken: growing it later could move the strings.
    std::vector<std::string> all{DR_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    std::string out = (dir.path() / "out.txt").string(), err = (dir.path() / "err.txt").string();
    // O_TRUNC empties what an earlier run left in the same folder, so finish() does not read old
    // output as this run's.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn returns its error instead of setting errno, and pid may hold anything after a
    // failure, so it is put back to -1, which finish() takes as "never started". Passing environ
    // lets a setenv() in a test reach the game.
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

/// Waits for the game to end; one still running after `seconds` (a minute: a run that would never end) is
/// killed and reported with code -1.
GameRun finish(const test::TempDir& dir, pid_t pid, int seconds = 60) {
    GameRun r;
    int status = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on an
    // error; only 0 keeps the loop going. The pid > 0 test comes first because waitpid(-1) would
    // wait for any child of the test program.
    while (pid > 0 && (done = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The deadline passed with the child still running. SIGKILL cannot be caught, so the blocking
    // waitpid returns soon and leaves no zombie; the code is left at -1 although a status is now
    // known.
    if (pid > 0 && done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    } else if (done == pid) {
        // An exit with 2 gives 2, and a death by SIGKILL (9) gives 137. A program that exits with
        // 143 and one killed outright by SIGTERM (15) look the same here, so the signal tests also
        // check what was printed.
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Read only after the wait, when a child that has ended can add nothing more.
    r.out = slurp(dir.path() / "out.txt");
    r.err = slurp(dir.path() / "err.txt");
    return r;
}

GameRun game(const test::TempDir& dir, const std::vector<std::string>& args) {
    return finish(dir, start(dir, args));
}

TEST(CommandLine, BadValuesAreRefusedWithALineSayingWhy) {
    test::TempDir dir;
    std::string data = (dir.path() / "data").string();
    std::string file = dir.write("a-file.txt", "not a folder").string();
    // The args are one option and its value; says is a piece of the line expected on stderr, in
    // some rows only the part that matters.
    struct Case {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"--seconds", "nan"}, "--seconds nan: must be a finite number"},
        {{"--seconds", "-nan"}, "--seconds -nan: must be a finite number"},
        {{"--seconds", "inf"}, "--seconds inf: must be a finite number"},
        {{"--seconds", "1e30"}, "--seconds 1e30: must be a finite number from 0 to 1000000"},
        {{"--seconds", "-1"}, "must be a finite number"},
        {{"--seconds", "soon"}, "--seconds soon: not a number"},
        {{"--frames", "99999999999999999999"}, "--frames 99999999999999999999: must be from 0 to 100000000"},
        {{"--frames", "100000001"}, "must be from 0 to 100000000"},
        {{"--frames", "-5"}, "must be from 0 to 100000000"},
        {{"--frames", "1e3"}, "--frames 1e3: not a whole number"},
        {{"--scene", ""}, "--scene: the scene name is empty"},
        {{"--window", "1920"}, "--window 1920: must be WIDTHxHEIGHT, 320x240 to 7680x4320"},
        {{"--window", "100x100"}, "must be WIDTHxHEIGHT"},
        {{"--window", "1920x1080x2"}, "must be WIDTHxHEIGHT"},
        {{"--window", "x720"}, "must be WIDTHxHEIGHT"},
        {{"--window", "1920x5000"}, "--window 1920x5000: must be WIDTHxHEIGHT, 320x240 to 7680x4320"},
        {{"--window", "8000x1080"}, "must be WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed -1: must be a whole number from 0 to 9223372036854775807"},
        {{"--seed", "18446744073709551616"}, "--seed 18446744073709551616: must be a whole number from 0 to"},
        {{"--seed", "9223372036854775808"}, "must be a whole number from 0 to 9223372036854775807"},
        {{"--seed", std::string(400, '7')}, "must be a whole number from 0 to 9223372036854775807"},
        {{"--seed", "2^64"}, "--seed 2^64: not a whole number"},
        {{"--seed", "1e3"}, "--seed 1e3: not a whole number"},
        {{"--seed", " 5"}, "not a whole number"},
        {{"--seed", ""}, "--seed : not a whole number"},
        {{"--scene", "../../etc/passwd"}, "may not leave the Scenes folder"},
        {{"--data-dir", file}, "not a folder"},
        {{"--data-dir", "/dev/null"}, "--data-dir /dev/null: not a folder"},
        {{"--data-dir", "/proc"}, "--data-dir /proc: the folder cannot be written"},
        {{"--data-dir", "/proc/dirtridge/saves"}, "the folder could not be created"},
        {{"--data-dir", ""}, "--data-dir: the folder name is empty"},
        {{"--assets", (dir.path() / "no-such-folder").string()}, "no-such-folder: not a folder"},
        {{"--assets", file}, "a-file.txt: not a folder"},
        {{"--screenshot", (dir.path() / "no" / "such" / "shot.png").string()}, "does not exist"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args{"--headless"};
        // A good scene and data folder are added unless the row tests that very option, so each
        // option is given once and the row's value is the only thing to refuse. For "--seconds
        // nan" the game gets --headless --scene BoxDrop --data-dir <data> --seconds nan.
        if (c.args[0] != "--scene") args.insert(args.end(), {"--scene", "BoxDrop"});
        if (c.args[0] != "--data-dir") args.insert(args.end(), {"--data-dir", data});
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun r = game(dir, args);
        // Exit code 2 stands for a refused command line; the tests below expect 1 from runs that
        // were accepted and failed later.
        EXPECT_EQ(r.code, 2) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_EQ(r.out, "") << "no run, no summary";
    }
    EXPECT_FALSE(fs::exists(dir.path() / "no")) << "no folder is made for a screenshot";
}

TEST(CommandLine, SeedsInRangeAreReportedAsGiven) {
    test::TempDir dir;
    // Both ends of the accepted range and one value between; the largest is 2^63 - 1, and one more
    // is refused in the test above.
    for (const char* seed : {"0", "7", "9223372036854775807"}) {
        GameRun r = game(dir, {"--headless", "--scene", "BoxDrop", "--frames", "1", "--seed", seed,
                               "--data-dir", (dir.path() / "data").string()});
        EXPECT_EQ(r.code, 0) << seed << "\n" << r.err;
        // The comma closes the number, so a search for seed 7 does not match 70. Comparing text
        // also shows up a large seed that lost digits on its way to the summary.
        EXPECT_NE(r.lastLine().find(std::string(R"("seed":)") + seed + ","), std::string::npos) << r.out;
    }
}

TEST(CommandLine, AGoodRunEndsWithItsSummary) {
    test::TempDir dir;
    // Neither "new" nor "new/data" exists yet, so the game has to create the parent folder as
    // well.
    GameRun r = game(dir, {"--headless", "--scene", "BoxDrop", "--frames", "30", "--data-dir",
                           (dir.path() / "new" / "data").string()});
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind with position 0 can match only at the start, which makes this a "begins with" check: 0
    // on a match, npos otherwise.
    EXPECT_EQ(r.lastLine().rfind(R"({"scene":"BoxDrop","frames":30,)", 0), 0u) << r.out;
    EXPECT_EQ(r.lastLine().find("interrupted"), std::string::npos);
    EXPECT_TRUE(fs::exists(dir.path() / "new" / "data" / "dirtridge.log"));  // the data folder was made
}

TEST(CommandLine, AScreenshotThatCannotBeWrittenFailsTheRun) {
    // Set in the test program itself and inherited by the games it starts from here on; the
    // offscreen driver lets windowed runs work without a display. The last argument 1 replaces an
    // existing value, while the 0 given for ASAN_OPTIONS keeps one set by whoever runs the tests.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Mesa's software GL driver leaks a few bytes per context (see GlSanitizerOptions.cpp): under the address
    // sanitizer the windowed runs go without the leak check, whose report would change their exit code.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    test::TempDir dir;
    std::string data = (dir.path() / "data").string();
    // On Linux /dev/full can be opened but every write to it fails as if the disk were full, so
    // the path passes the command-line checks and the failure comes only when the picture is
    // saved: exit 1, not 2.
    GameRun full =
        game(dir, {"--scene", "BoxDrop", "--frames", "2", "--data-dir", data, "--screenshot", "/dev/full"});
    EXPECT_EQ(full.code, 1) << full.err;
    EXPECT_NE(full.err.find("Screenshot could not be written: /dev/full"), std::string::npos) << full.err;
    EXPECT_EQ(full.err.find("Screenshot saved"), std::string::npos);

    std::string shot = (dir.path() / "shot.png").string();
    // The same run with a writable path shows that the failure above came from the target and not
    // from taking the picture.
    GameRun ok = game(dir, {"--scene", "BoxDrop", "--frames", "2", "--data-dir", data, "--screenshot", shot});
    EXPECT_EQ(ok.code, 0) << ok.err;
    // The size bound rules out a file that was created but left empty or barely begun.
    EXPECT_GT(fs::file_size(shot), 1000u);
}

TEST(CommandLine, SigtermOrSighupInTheFrameLoopStopsTheRunAndSaysSo) {
    // A closed terminal (SIGHUP) stops a run as SIGTERM does: the summary still comes, saying so.
    struct Case {
        int sig;
        const char* name;
    };
    for (Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGHUP, "SIGHUP"}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        // This is the highest frame count the command line accepts, so the run is not expected to
        // reach its limit before the signal comes.
        pid_t pid = start(dir, {"--headless", "--scene", "BoxDrop", "--frames", "100000000", "--until-end",
                                "--data-dir", (dir.path() / "data").string()});
        // A failed start must stop the test here: kill() with pid -1 would signal every process
        // this user may signal.
        ASSERT_GT(pid, 0);
        // Once the first frames have run (the log says the scene is up), ask it to stop.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (slurp(dir.path() / "err.txt").find("Dirt Ridge") == std::string::npos &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Leaves time to get from the log line into the frame loop; a signal that arrives during
        // loading ends the process at once, by another path than the one tested here.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, c.sig);
        GameRun r = finish(dir, pid);
        // 143 for SIGTERM (15) and 129 for SIGHUP (1). A process killed outright would give the
        // same codes, so the message and the summary checked below are what prove an orderly stop.
        EXPECT_EQ(r.code, 128 + c.sig) << r.err;
        EXPECT_NE(r.err.find(std::string("dirtridge: interrupted by ") + c.name), std::string::npos) << r.err;
        std::string last = r.lastLine();
        EXPECT_EQ(last.rfind(R"({"scene":"BoxDrop",)", 0), 0u) << r.out;
        EXPECT_NE(last.find(R"("interrupted":true)"), std::string::npos) << r.out;
        EXPECT_NE(last.find(R"("ended":"interrupted")"), std::string::npos) << r.out;
    }
}

TEST(CommandLine, UntilEndStopsAHeadlessRunOnceItsRunHasEnded) {
    test::TempDir dir;
    std::string data = (dir.path() / "data").string();
    // The autopilot rides the village map to its finish flag in well under two minutes of game time; the
    // run stops there instead of idling on the finish panel to the end of its 400 s.
    GameRun ride =
        game(dir, {"--headless", "--scene", "GameScene", "--map", "荒村", "--bike", "Y250", "--autopilot",
                   "--seed", "1", "--seconds", "400", "--until-end", "--data-dir", data});
    EXPECT_EQ(ride.code, 0) << ride.err;
    std::string last = ride.lastLine();
    EXPECT_NE(last.find(R"("ended":"finish")"), std::string::npos) << last;
    EXPECT_NE(last.find(R"("state":"IN_GAME_CLEARANCE")"), std::string::npos) << last;
    auto at = last.find(R"("sim_seconds":)");
    ASSERT_NE(at, std::string::npos) << last;
    // The searched text is 14 characters long, so the number starts at + 14, and stod stops at the
    // first character that is not part of it: "sim_seconds":87.5, gives 87.5.
    double simSeconds = std::stod(last.substr(at + 14));
    // The lower bound shows that a real ride took place, the upper one that it stopped well short
    // of the 400 s limit.
    EXPECT_GT(simSeconds, 20);
    EXPECT_LT(simSeconds, 200);

    // A scene without a run goes to its limit, and says so.
    GameRun box =
        game(dir, {"--headless", "--scene", "BoxDrop", "--frames", "30", "--until-end", "--data-dir", data});
    EXPECT_EQ(box.code, 0) << box.err;
    EXPECT_EQ(box.lastLine().rfind(R"({"scene":"BoxDrop","frames":30,)", 0), 0u) << box.out;
    EXPECT_NE(box.lastLine().find(R"("ended":"limit")"), std::string::npos) << box.out;
    // Without --until-end the summary is as it always was.
    GameRun plain = game(dir, {"--headless", "--scene", "BoxDrop", "--frames", "30", "--data-dir", data});
    EXPECT_EQ(plain.lastLine().find(R"("ended":)"), std::string::npos) << plain.out;

    // It stops headless runs only.
    GameRun windowed = game(dir, {"--scene", "BoxDrop", "--until-end", "--data-dir", data});
    // This is refused as a command-line error, hence 2 and an empty stdout, as for the bad values
    // above.
    EXPECT_EQ(windowed.code, 2);
    EXPECT_NE(windowed.err.find("--until-end stops a headless run: add --headless"), std::string::npos)
        << windowed.err;
    EXPECT_EQ(windowed.out, "");
}

/// Waits until the game's log (on stderr) says `line`, at most 30 s.
void waitForLog(const test::TempDir& dir, const std::string& line) {
    // Running out of time is not reported: the function returns just as if the line had come, and
    // the caller's own checks have to notice.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slurp(dir.path() / "err.txt").find(line) == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(CommandLine, AHeadlessRunThatCannotStartEndsWithExit1AndSaysWhy) {
    test::TempDir dir;
    std::string map;
    ASSERT_TRUE(eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/MapTree/田园Item.json", map));
    std::string bike;
    ASSERT_TRUE(
        eng::files::readText(fs::path(DR_ASSET_ROOT_SOURCE) / "Prefabs/motoPrefabs/J125moto.json", bike));
    // The 12 characters replaced are the key with its quotes. The original list then follows the
    // new "unused" key, so the file stays valid JSON and only the gear ratios are wrong. Should
    // the key ever be missing, find() gives npos and replace() throws.
    bike.replace(bike.find("\"GearRatios\""), 12, "\"GearRatios\": [0.2], \"unused\"");
    struct Case {
        const char* what;
        std::string file, text;
        std::string says;
    } cases[] = {
        {"a map cut short", "Prefabs/MapTree/田园Item.json", map.substr(0, map.size() / 2),
         "地图“田园”无法载入：Prefabs/MapTree/田园Item.json: malformed JSON"},
        {"a bike with one ratio", "Prefabs/motoPrefabs/J125moto.json", bike,
         "没有可骑的车：Bike template \"Prefabs/motoPrefabs/J125moto\" is unusable (GearRatios: 1 entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir assets;
        // Written under the same relative path as the game's own file, in a folder given with
        // --assets; the test relies on that folder being searched before the game's resources.
        assets.write(c.file, c.text);
        GameRun r = game(dir, {"--headless", "--scene", "GameScene", "--seconds", "600", "--assets",
                               assets.path().string(), "--data-dir", (dir.path() / "data").string()});
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_NE(r.err.find("dirtridge: " + c.says), std::string::npos) << r.err;
        std::string last = r.lastLine();
        // Only the first 20 bytes are compared, which ends before the double quotes in the bike's
        // message that JSON would escape. In UTF-8 the cut may fall inside a Chinese character,
        // which does not matter to find(), as it compares bytes.
        EXPECT_NE(last.find(R"("error":")" + c.says.substr(0, 20)), std::string::npos) << last;
        EXPECT_EQ(last.find(R"("sim_seconds":600)"), std::string::npos) << "it stops at once: " << last;
    }
}

TEST(CommandLine, SigtermWhileAHugeMapLoadsEndsTheRunPromptly) {
    // 50,000 items: far more than a map may hold. Built, they would hold the loading frame (and the
    // teardown after it) for many seconds, in which SIGTERM went unanswered.
    test::TempDir dir, assets;
    std::string items = R"({"name": "田园Item", "children": [)";
    // Every item but the first is preceded by a comma, and the x positions repeat after 1200
    // items, so item 1200 is at 0 again. The list and the object are closed when the file is
    // written.
    for (int i = 0; i < 50000; ++i)
        items += std::string(i ? "," : "") + R"({"template":"Prefabs/itemPrefab/hayBale","position":[)" +
                 std::to_string(i % 1200) + ",0]}";
    assets.write("Prefabs/MapTree/田园Item.json", items + "]}");
    pid_t pid = start(dir, {"--headless", "--scene", "GameScene", "--seconds", "600", "--assets",
                            assets.path().string(), "--data-dir", (dir.path() / "data").string()});
    // As above, a pid of -1 must not reach kill().
    ASSERT_GT(pid, 0);
    // Waiting for the map's path in the log puts the signal after the program's start-up, once it
    // has turned to this map.
    waitForLog(dir, "路径Prefabs/MapTree/田园Item");
    kill(pid, SIGTERM);
    // Ten seconds instead of the usual sixty: a run that holds on longer is killed and comes back
    // as -1, which fails the check for 143.
    GameRun r = finish(dir, pid, 10);
    EXPECT_EQ(r.code, 128 + SIGTERM) << "still running 10 s after SIGTERM, or ended otherwise\n" << r.err;
    EXPECT_NE(r.err.find("interrupted by SIGTERM"), std::string::npos) << r.err;
    EXPECT_NE(r.lastLine().find(R"("interrupted":true)"), std::string::npos) << r.out;
}

}  // namespace

/// The summary's value of key (its text up to the next comma), or "" when the line has none.
std::string field(const std::string& line, const std::string& key) {
    // The offset skips the key, its two quotes and the colon: in {"frames":30,"score":5} the match
    // is at 1, 6 + 3 moves it to 10, and "30" is cut before the comma. A closing brace ends the
    // last value. Strings keep their quotes, and one containing a comma or a brace would come back
    // cut short.
    auto at = line.find("\"" + key + "\":");
    if (at == std::string::npos) return "";
    at += key.size() + 3;
    return line.substr(at, line.find_first_of(",}", at) - at);
}

TEST(CommandLine, AMapExportedAndImportedOnAFreshDataFolderRidesTheSame) {
    // The map is exported with home as the data folder and imported into fresh; dir holds the map
    // file and the output of each run.
    test::TempDir dir, home, fresh;
    const std::string file = (dir.path() / "荒村.drmap").string();
    // The export must succeed for the rest to mean anything, so this check ends the test, as does
    // the one after the import.
    GameRun out = game(dir, {"--export-map", "荒村", file, "--data-dir", home.path().string()});
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_EQ(out.lastLine(), file);

    GameRun in = game(dir, {"--import", file, "--data-dir", fresh.path().string()});
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_EQ(in.lastLine(), "荒村 (2)")
        << "the game's own map keeps its name: the copy takes the next free one";
    EXPECT_TRUE(fs::exists(fresh.path() / "Maps" / "荒村 (2).json"));
    EXPECT_TRUE(fs::exists(fresh.path() / "Maps" / "荒村 (2)Item.json"));
    // A repeated import has to find the stored copy and answer with its name instead of taking
    // another free one.
    GameRun again = game(dir, {"--import", file, "--data-dir", fresh.path().string()});
    EXPECT_EQ(again.lastLine(), "荒村 (2)") << "the same map again is stored once";

    // The copy rides as the original: the same frames, score and distance to the same finish.
    std::vector<std::string> ride{"--headless", "--scene", "GameScene", "--bike", "Y250",       "--autopilot",
                                  "--seed",     "1",       "--seconds", "400",    "--until-end"};
    // Copies the shared arguments and adds the map and data folder, so the two rides differ in
    // nothing else. The check inside is an EXPECT because an ASSERT cannot be used in a function
    // that returns a value.
    auto rideOn = [&](const std::string& map, const test::TempDir& data) {
        std::vector<std::string> args = ride;
        args.insert(args.end(), {"--map", map, "--data-dir", data.path().string()});
        GameRun r = game(dir, args);
        EXPECT_EQ(r.code, 0) << r.err;
        return r.lastLine();
    };
    std::string original = rideOn("荒村", home), copy = rideOn("荒村 (2)", fresh);
    // Pinned to a value of its own because the loop below only compares the two rides: field()
    // gives "" for an absent key, so a key missing from both would pass as equal.
    EXPECT_EQ(field(copy, "ended"), "\"finish\"") << copy;
    for (const char* key : {"ended", "frames", "score", "distance_m", "crashes", "time_left"})
        EXPECT_EQ(field(copy, key), field(original, key)) << key << "\n" << original << "\n" << copy;
}

TEST(CommandLine, ARefusedMapFileExitsWith1AndWritesNothing) {
    test::TempDir dir, data;
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    };
    // One file breaks off inside a key, one has a newer format version, and one has a name that
    // climbs out of its folder; each has its own reason in the message.
    const Case cases[] = {
        {"cut.drmap", R"({"format":"dirtridge-map","version":1,"ga)", "文件不完整或已损坏"},
        {"new.drmap",
         R"({"format":"dirtridge-map","version":9,"game":"9","name":"x","sha256":"","terrain":{},"items":{}})",
         "地图文件的格式版本 9 比这个游戏新"},
        {"escape.drmap",
         R"({"format":"dirtridge-map","version":1,"game":"0.1.0","name":"../../escape","sha256":"","terrain":{},"items":{}})",
         "地图名不能含有文件夹分隔符"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = dir.write(c.name, c.text).string();
        GameRun r = game(dir, {"--import", file, "--data-dir", data.path().string()});
        EXPECT_EQ(r.code, 1);
        // The message names the file without its folder, so the text is put together from the
        // row's name and reason.
        EXPECT_NE(r.err.find(std::string("dirtridge: 地图文件「") + c.name + "」被拒绝：" + c.says),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(r.out, "");
    }
    // All three imports used this data folder, so one check after the loop covers them all.
    EXPECT_FALSE(fs::exists(data.path() / "Maps")) << "nothing was stored";
    GameRun missing = game(dir, {"--export-map", "无此图", (dir.path() / "x.drmap").string(), "--data-dir",
                                 data.path().string()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("没有叫「无此图」的地图"), std::string::npos) << missing.err;
    // The option needs two values and gets one; only a non-zero exit is asked for, not a
    // particular code.
    GameRun twoArgs = game(dir, {"--export-map", "田园", "--data-dir", data.path().string()});
    EXPECT_NE(twoArgs.code, 0) << "a name and a file";
}
