// The replay shelf: the fastest run of each course and bike always stays, of the others the newest twenty,
// the oldest going first; what it keeps is on the disk after a restart.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/ReplayFile.h"
#include "game/ReplayShelf.h"

namespace {

Replay run(const std::string& map, const std::string& bike, int64_t startedAt, int runSteps,
           bool finished = true) {
    Replay rp;
    rp.header.gameVersion = "0.1.0";
    rp.header.buildTag = "t";
    rp.header.map = map;
    rp.header.bike = bike;
    rp.header.startedAt = startedAt;
    rp.header.runSteps = runSteps;
    rp.header.finished = finished;
    rp.steps.resize(static_cast<size_t>(runSteps));
    return rp;
}

std::set<std::string> onDisk(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

}  // namespace

TEST(ReplayShelf, KeepsTheFastestOfEachCourseAndBikeAndTheNewestTwentyOthers) {
    test::TempDir dir;
    eng::log::setEcho(false);
    std::string fastest, otherBike, rallyRun;
    {
        eng::FileWriter writer;
        ReplayShelf shelf(dir.path(), &writer);
        EXPECT_TRUE(shelf.entries().empty());
        // 30 runs of one map and bike, one a second; run 3 is the fastest.
        for (int i = 0; i < 30; ++i) {
            std::string name = shelf.keep(run("田园", "J125", 1700000000 + i, i == 3 ? 500 : 900 + i));
            if (i == 3) fastest = name;
        }
        otherBike = shelf.keep(run("田园", "Y250", 1700000100, 2000));
        Replay rally = run("", "J125", 1700000200, 700);
        rally.header.mode = GameType::Game_Rally;
        rally.header.seed = 8;
        rally.header.roughness = 50;
        rallyRun = shelf.keep(rally);
        EXPECT_EQ(rallyRun, "81J2-J125-20231114-221640.drreplay");
        const auto& e = shelf.entries();
        EXPECT_EQ(e.size(), 1u + 2u + ReplayShelf::kKeepOthers) << "three bests and twenty others";
        EXPECT_TRUE(std::is_sorted(e.begin(), e.end(), [](const auto& a, const auto& b) {
            return a.header.startedAt > b.header.startedAt;
        })) << "newest first";
        ASSERT_NE(shelf.best("田园", "J125"), nullptr);
        EXPECT_EQ(shelf.best("田园", "J125")->name, fastest);
        EXPECT_EQ(shelf.best("田园", "Y250")->name, otherBike);
        EXPECT_EQ(shelf.best("81J2", "J125")->name, rallyRun);
        // The oldest of the others went: the first runs but the fastest.
        std::set<int64_t> starts;
        for (const auto& entry : e) starts.insert(entry.header.startedAt);
        EXPECT_TRUE(starts.count(1700000003)) << "the fastest stays however old";
        for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9}) EXPECT_FALSE(starts.count(1700000000 + i)) << i;
        EXPECT_TRUE(starts.count(1700000010)) << "twenty others: runs 10 to 29";
    }
    // After a restart the disk holds what the shelf kept.
    eng::FileWriter writer;
    ReplayShelf again(dir.path(), &writer);
    EXPECT_EQ(again.entries().size(), 23u);
    EXPECT_EQ(onDisk(dir.path() / "Replays").size(), 23u);
    EXPECT_EQ(again.best("田园", "J125")->name, fastest);

    // Removing the fastest makes the next fastest the best; a name not on the shelf is no removal.
    EXPECT_TRUE(again.remove(fastest));
    EXPECT_FALSE(again.remove(fastest));
    EXPECT_FALSE(again.remove("nothing.drreplay"));
    writer.finish();
    EXPECT_FALSE(std::filesystem::exists(again.pathOf(fastest)));
    ASSERT_NE(again.best("田园", "J125"), nullptr);
    EXPECT_EQ(again.best("田园", "J125")->header.startedAt, 1700000010) << "the fastest left (910 steps)";

    // Two runs in one second get names of their own; a copy goes where the player asks.
    std::string a = again.keep(run("荒村", "J125", 1700000500, 100));
    std::string b = again.keep(run("荒村", "J125", 1700000500, 120));
    EXPECT_NE(a, b);
    std::string why;
    std::filesystem::path copy = dir.path() / "shared" / "mine.drreplay";
    EXPECT_TRUE(again.exportTo(a, copy, why)) << why;
    EXPECT_FALSE(again.exportTo(a, dir.path(), why)) << "a folder is no file";
    writer.finish();
    ReplayRead r = ReplayFile::read(copy);
    ASSERT_EQ(r.problem, ReplayProblem::None) << r.why;
    EXPECT_EQ(r.replay->header.runSteps, 100);

    // A file that is no replay is listed with why, never as a ride, and never removed by the shelf.
    dir.write("Replays/broken.drreplay", "not a replay");
    ReplayShelf third(dir.path(), &writer);
    auto broken = std::find_if(third.entries().begin(), third.entries().end(),
                               [](const auto& e) { return e.name == "broken.drreplay"; });
    ASSERT_NE(broken, third.entries().end());
    EXPECT_NE(broken->problem.find("not a replay"), std::string::npos);
    EXPECT_FALSE(broken->best);
    eng::log::setEcho(true);
}
