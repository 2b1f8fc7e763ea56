/*
 * Checks how the log cuts its file at a size limit, by writing many lines to a temporary folder
 * and reading back the current file and the one put aside. The log's settings are global, so each
 * test that changes them holds a LogFileScope, and closes the file before reading it.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

using namespace eng;

namespace {

/// Puts the log's file, its limit and its echo back as they were.
struct LogFileScope {
    // Being a destructor, it also runs when a test returns early.
    ~LogFileScope() {
        log::setFile({});
        log::setFileLimit(log::kDefaultFileLimit);
        log::setEcho(true);
    }
};

std::string read(const std::filesystem::path& file) {
    std::string s;
    files::readText(file, s);
    return s;
}

}  // namespace

// The number goes before the extension, or at the end when there is none.
TEST(LogFile, KeptFileNames) {
    EXPECT_EQ(log::keptFile("/d/dirtridge.log"), std::filesystem::path("/d/dirtridge.1.log"));
    EXPECT_EQ(log::keptFile("/d/log.txt"), std::filesystem::path("/d/log.1.txt"));
    EXPECT_EQ(log::keptFile("/d/log"), std::filesystem::path("/d/log.1"));
}

TEST(LogFile, APerStepLineNeverGrowsTheFilesPastTwiceTheLimit) {
    LogFileScope scope;
    test::TempDir dir;
    auto file = dir.path() / "dirtridge.log";
    log::setEcho(false);
    log::setFileLimit(4096);
    log::setFile(file);
    // A bike's step line, 120 steps a second for what would be minutes of a ride.
    const std::string step = "MotoControl step: rpm 5230 gear 3 speed 41.2 throttle 100 clutch 1";
    // Over 1.3 MB of text, more than 300 times the limit, so the file is cut many times.
    for (int i = 0; i < 20000; ++i) log::info(step + " #" + std::to_string(i));
    log::error("the last line");
    log::setFile({});  // flushed and closed

    std::string now = read(file), kept = read(log::keptFile(file));
    // A file may pass the limit by its last line; 200 bytes leave room for one.
    EXPECT_LE(now.size(), 4096u + 200u);
    EXPECT_GE(kept.size(), 4096u) << "the file put aside is a full one";
    EXPECT_LE(kept.size(), 4096u + 200u);
    EXPECT_NE(now.find("[error] the last line\n"), std::string::npos) << "the newest lines are in the file";
    EXPECT_NE(kept.find("#19"), std::string::npos) << "the file put aside holds the lines just before";
    EXPECT_EQ(kept.find("#0\n"), std::string::npos) << "only one old file is kept";
    // Whole lines on either side of the cut.
    EXPECT_EQ(kept.back(), '\n');
    // Searching backwards from position 0 can match only at the start, where a whole line has its
    // level's bracket.
    EXPECT_EQ(now.rfind("[", 0), 0u);
}

TEST(LogFile, NoLimitKeepsOneFile) {
    LogFileScope scope;
    test::TempDir dir;
    auto file = dir.path() / "dirtridge.log";
    log::setEcho(false);
    // Zero turns the limit off, so even the first line must still be there after 2000.
    log::setFileLimit(0);
    log::setFile(file);
    for (int i = 0; i < 2000; ++i) log::info("line " + std::to_string(i));
    log::setFile({});
    EXPECT_FALSE(std::filesystem::exists(log::keptFile(file)));
    EXPECT_NE(read(file).find("line 0\n"), std::string::npos);
}
