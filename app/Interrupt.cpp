#include "app/Interrupt.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace app::interrupt {

namespace {

std::atomic<int> caught{0};  // the first signal
std::atomic<int> count{0};   // signals so far
constexpr int kParked = -1;  // the handler only records while the stage changes
std::atomic<int> stage{static_cast<int>(Stage::Starting)};
// The line for the handler to write: set while the stage says the handler will not read it. A plain buffer,
// so that it is still there for a signal that comes while static objects are being destroyed.
char exitLine[1 << 16];
std::atomic<size_t> exitLineLength{0};
std::atomic<bool> lineReady{false};

void writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w <= 0) return;
        data += w;
        n -= static_cast<size_t>(w);
    }
}

const char* staticName(int sig) {
    return sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : sig == SIGHUP ? "SIGHUP" : "a signal";
}

extern "C" void onSignal(int sig) {
    int expected = 0;
    caught.compare_exchange_strong(expected, sig);
    int before = count.fetch_add(1);
    int now = stage.load();
    if (now == kParked) return;
    if (now == static_cast<int>(Stage::Running) && before == 0) return;  // the frame loop stops itself
    // Only async-signal-safe calls from here on.
    const char* during = now == static_cast<int>(Stage::TearingDown) ? " during teardown"
                         : now == static_cast<int>(Stage::Loading)   ? " while loading"
                         : now == static_cast<int>(Stage::Running)   ? " again: stopping at once"
                                                                     : " while starting";
    const char* head = "dirtridge: interrupted by ";
    writeAll(2, head, std::strlen(head));
    writeAll(2, staticName(sig), std::strlen(staticName(sig)));
    writeAll(2, during, std::strlen(during));
    writeAll(2, "\n", 1);
    if (lineReady.load() && exitLineLength.load() > 0) {
        writeAll(1, exitLine, exitLineLength.load());
        writeAll(1, "\n", 1);
    }
    ::_exit(128 + sig);
}

}  // namespace

void install() {
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // A closed terminal (SIGHUP) ends a run as SIGTERM does, with its summary; a run started to outlive
    // its terminal (nohup: SIGHUP ignored) keeps ignoring it.
    struct sigaction hup {};
    if (sigaction(SIGHUP, nullptr, &hup) == 0 && hup.sa_handler != SIG_IGN) sigaction(SIGHUP, &sa, nullptr);
}

int signal() {
    return caught.load();
}

std::string signalName(int sig) {
    if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP) return staticName(sig);
    return "signal " + std::to_string(sig);
}

void setStage(Stage s, std::string line) {
    // Park the handler (it then only records) while the line changes.
    int before = count.load();
    stage.store(kParked);
    lineReady.store(false);
    size_t n = std::min(line.size(), sizeof exitLine);
    std::memcpy(exitLine, line.data(), n);
    exitLineLength.store(n);
    lineReady.store(true);
    stage.store(static_cast<int>(s));
    // A signal that came while parked still ends a stage that nothing polls.
    if (s != Stage::Running && count.load() != before) onSignal(caught.load());
}

void InterruptWatch::beginFrame(eng::Engine& engine) {
    if (signal() != 0) engine.quit();
}

}  // namespace app::interrupt
