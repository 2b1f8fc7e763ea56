// SIGTERM, SIGINT and SIGHUP in the stages where nothing polls them: the process ends at once, non-zero,
// saying so.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "app/Interrupt.h"

namespace {

using app::interrupt::Stage;

[[noreturn]] void signalThenWait(Stage stage, int sig) {
    app::interrupt::install();
    app::interrupt::setStage(stage, R"({"interrupted":true})");
    std::raise(sig);
    std::this_thread::sleep_for(std::chrono::seconds(20));  // not reached when the handler ends the process
    std::exit(0);
}

TEST(InterruptDeathTest, AStageNothingPollsEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(signalThenWait(Stage::Loading, SIGTERM), ::testing::ExitedWithCode(128 + SIGTERM),
                "interrupted by SIGTERM while loading");
    EXPECT_EXIT(signalThenWait(Stage::TearingDown, SIGTERM), ::testing::ExitedWithCode(128 + SIGTERM),
                "interrupted by SIGTERM during teardown");
    EXPECT_EXIT(signalThenWait(Stage::Starting, SIGINT), ::testing::ExitedWithCode(128 + SIGINT),
                "interrupted by SIGINT while starting");
    EXPECT_EXIT(signalThenWait(Stage::Loading, SIGHUP), ::testing::ExitedWithCode(128 + SIGHUP),
                "interrupted by SIGHUP while loading");
}

TEST(InterruptDeathTest, ARunStartedToIgnoreSighupKeepsIgnoringIt) {
    // nohup starts a program with SIGHUP ignored, so that it outlives its terminal.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::signal(SIGHUP, SIG_IGN);
            app::interrupt::install();
            app::interrupt::setStage(Stage::Loading);
            std::raise(SIGHUP);
            std::exit(app::interrupt::signal() == 0 ? 7 : 3);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(InterruptDeathTest, TheFrameLoopOnlyRecordsTheSignalAndQuitsTheEngineAtTheNextFrame) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            app::interrupt::install();
            app::interrupt::setStage(Stage::Running);
            std::raise(SIGTERM);
            if (app::interrupt::signal() != SIGTERM) std::exit(3);
            test::TempDir dir;
            eng::Engine engine(test::testConfig(dir.path()));
            engine.addModule(std::make_unique<app::interrupt::InterruptWatch>());
            engine.frame(0);
            if (!engine.quitting()) std::exit(5);
            // Entering teardown after that signal does not end the process: only a new one would.
            app::interrupt::setStage(Stage::TearingDown, "{}");
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

TEST(InterruptDeathTest, ASecondSignalInTheFrameLoopEndsAtOnce) {
    // A frame that never ends (a hang) still gives way to the second SIGTERM.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            app::interrupt::install();
            app::interrupt::setStage(Stage::Running);
            std::raise(SIGTERM);
            std::raise(SIGINT);
            std::exit(0);
        },
        ::testing::ExitedWithCode(128 + SIGINT), "interrupted by SIGINT again: stopping at once");
}

}  // namespace
