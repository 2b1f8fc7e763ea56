// The game executable's output as a script reads it: stdout and stderr into one stream (2>&1), the run's
// JSON line last in every kind of run that prints one, and a save that fails as the run ends fails the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Json.h"

namespace {

namespace fs = std::filesystem;

struct Output {
    int code = -1;     ///< exit code, or 128 + the signal that ended it; -1 when it had to be killed
    std::string text;  ///< stdout and stderr as one stream, in the order they were written
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < text.size()) {
            size_t nl = text.find('\n', at);
            if (nl == std::string::npos) nl = text.size();
            out.push_back(text.substr(at, nl - at));
            at = nl + 1;
        }
        return out;
    }
    std::string lastLine() const {
        auto l = lines();
        return l.empty() ? "" : l.back();
    }
};

/// Runs the game with args, stdout and stderr into one pipe; fileSizeLimit > 0 caps the size of every file
/// the game writes (a pipe is not a file, so its output is whole): a disk that takes no more.
Output run(const std::vector<std::string>& args, rlim_t fileSizeLimit = 0) {
    std::vector<std::string> all{DR_GAME_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
            rlimit r{fileSizeLimit, fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &r);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    Output out;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buf[4096];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            out.text.append(buf, static_cast<size_t>(n));
        }
        if (std::chrono::steady_clock::now() > until) {  // a run that would never end
            kill(pid, SIGKILL);
            break;
        }
    }
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (std::chrono::steady_clock::now() <= until)
        out.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return out;
}

/// Where line begins in the output, or npos.
size_t lineAt(const Output& o, const std::string& start) {
    auto l = o.lines();
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i].find(start) != std::string::npos) return i;
    return std::string::npos;
}

const std::string kSave = R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})";

}  // namespace

TEST(RunOutput, TheJsonLineIsLastInEveryKindOfRun) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);  // Mesa's leak: see CommandLineTest
    test::TempDir dir;
    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string starts;  // how the last line begins
    } cases[] = {
        {"headless",
         {"--headless", "--scene", "GameScene", "--mode", "rally", "--seed", "3", "--frames", "20"},
         R"({"scene":"GameScene",)"},
        {"benchmark", {"--benchmark", "--frames", "5"}, R"({"benchmark":"GameScene",)"},
        {"screenshot",
         {"--scene", "GameScene", "--mode", "rally", "--seed", "3", "--frames", "3", "--screenshot",
          (dir.path() / "shot.png").string()},
         R"({"scene":"GameScene",)"},
    };
    for (const Case& c : cases) {
        fs::path data = dir.path() / c.what;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.string()});
        Output o = run(args);
        EXPECT_EQ(o.code, 0) << c.what << "\n" << o.text;
        std::string last = o.lastLine();
        EXPECT_EQ(last.rfind(c.starts, 0), 0u) << c.what << ": the last line is \"" << last << "\"";
        EXPECT_TRUE(eng::Json::parse(last)) << c.what << ": " << last;
        // The game scene's save as it goes is logged, and before the line.
        size_t saved = lineAt(o, "File saved to: " + (data / "playerData.json").string());
        EXPECT_NE(saved, std::string::npos) << c.what << "\n" << o.text;
        EXPECT_LT(saved, o.lines().size() - 1) << c.what;
    }
}

TEST(RunOutput, ASaveThatFailsAsTheRunEndsFailsTheRun) {
    test::TempDir dir;
    const std::vector<std::string> ride = {"--headless", "--scene", "GameScene", "--mode", "rally",
                                           "--seed",     "3",       "--frames",  "20"};
    struct Case {
        std::string what;
        rlim_t limit;  // bytes a file may grow to; 0: no limit
        int code;
        std::string says;
    } cases[] = {
        {"a disk with room", 0, 0, "File saved to: "},
        // The save is bigger than this; the data folder's start-up check still fits.
        {"a full disk", 8, 1, "Could not save the player record"},
    };
    for (const Case& c : cases) {
        fs::path data = dir.path() / (c.limit ? "full" : "room");
        dir.write(fs::relative(data / "playerData.json", dir.path()).string(), kSave);
        std::vector<std::string> args = ride;
        args.insert(args.end(), {"--data-dir", data.string()});
        Output o = run(args, c.limit);
        EXPECT_EQ(o.code, c.code) << c.what << "\n" << o.text;
        size_t line = lineAt(o, c.says);
        EXPECT_NE(line, std::string::npos) << c.what << "\n" << o.text;
        EXPECT_EQ(o.lastLine().rfind(R"({"scene":"GameScene",)", 0), 0u) << c.what << "\n" << o.text;
        if (c.limit) {
            EXPECT_EQ(lineAt(o, "File saved to: "), std::string::npos) << o.text;
            EXPECT_NE(o.lines()[line].find("File too large"), std::string::npos) << o.lines()[line];
        }
    }
}
