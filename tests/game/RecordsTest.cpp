// Best times: a faster finish replaces the best one, a slower one does not, deleting the replay that holds a
// record drops it, and the file survives restarts and bad contents without touching the save.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <string>
#include <vector>

#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/RecordBook.h"
#include "game/Records.h"

namespace {

// The last field is derived from ms, so runs with different times also differ there.
Records::Best run(int64_t ms, const std::string& bike, const std::string& replay) {
    return {ms, bike, replay, 1700000000 + ms};
}

}  // namespace

TEST(BestTimes, AFasterFinishReplacesTheBestAndASlowerOneDoesNot) {
    Records r;
    struct Step {
        int64_t ms;
        const char* bike;
        int score;
        bool newBest, newBestScore;
        int64_t bestBefore;
        int64_t bestAfter;
    };
    // The rows run in order on one Records object, each starting from the best the row before
    // left. A bestBefore of -1 means there was no record yet.
    const std::vector<Step> steeplechase = {
        {90000, "J125", 300, true, false, -1, 90000},      // the first finish sets both
        {95000, "Y250", 650, false, true, 90000, 90000},   // slower, but a better score
        {80500, "Y250", 100, true, false, 90000, 80500},   // faster: the time moves, the score stays
        {80500, "J125", 100, false, false, 80500, 80500},  // as fast is no new best
    };
    int n = 0;
    for (const Step& s : steeplechase) {
        // n goes up inside this call, so the replays are named run0 to run3, and n is already 1
        // when the checks of the first row run.
        Records::Verdict v = r.offerMap("田园", run(s.ms, s.bike, "run" + std::to_string(n++)), s.score);
        EXPECT_EQ(v.newBest, s.newBest) << s.ms;
        EXPECT_EQ(v.bestBeforeMs, s.bestBefore) << s.ms;
        EXPECT_EQ(r.mapRecord("田园")->time.timeMs, s.bestAfter) << s.ms;
        // The n == 1 part makes the first row expect a new best score whatever its flag says; the
        // later rows go by their flags.
        EXPECT_EQ(v.newBestScore, n == 1 || s.newBestScore) << s.ms;
    }
    EXPECT_EQ(r.mapRecord("田园")->time.bike, "Y250");
    // Time and score are kept apart and may come from different runs: the time is that of run2
    // (80500 ms, score 100), while the 650 was scored in run1 (95000 ms).
    EXPECT_EQ(r.mapRecord("田园")->time.replay, "run2");
    EXPECT_EQ(r.mapRecord("田园")->score, 650);
    const Records::Verdict faster{true, 90000, false}, slower{false, 80500, false};
    // The margin is the best before minus the new time, 90000 - 80500 = 9500, so positive means
    // faster. The slower run gives 80500 - 95000 = -14500.
    EXPECT_EQ(faster.marginMs(80500), 9500) << "faster by 9.5 s";
    EXPECT_EQ(slower.marginMs(95000), -14500) << "slower by 14.5 s";
    EXPECT_EQ(r.mapRecord("荒村"), nullptr);

    // A rally course keeps one best per bike.
    EXPECT_TRUE(r.offerCourse("1Z8K-QF3J", run(300000, "J125", "c1")).newBest);
    // 400000 is slower than the 300000 already stored for this course, yet it is a best, since
    // Y250 has none there. The 310000 below is measured against J125's own 300000 and fails.
    EXPECT_TRUE(r.offerCourse("1Z8K-QF3J", run(400000, "Y250", "c2")).newBest) << "another bike";
    EXPECT_FALSE(r.offerCourse("1Z8K-QF3J", run(310000, "J125", "c3")).newBest);
    EXPECT_EQ(r.courseBest("1Z8K-QF3J", "J125")->timeMs, 300000);
    EXPECT_EQ(r.courseBest("1Z8K-QF3J", "miniY110"), nullptr);
}

TEST(BestTimes, DeletingTheReplayThatHoldsARecordDropsIt) {
    Records r;
    r.offerMap("田园", run(90000, "J125", "best.drreplay"), 300);
    r.offerCourse("ABCD", run(1000, "J125", "rally.drreplay"));
    EXPECT_FALSE(r.dropReplay("other.drreplay"));
    // An empty replay name matches no record and drops nothing.
    EXPECT_FALSE(r.dropReplay(""));
    EXPECT_NE(r.mapRecord("田园"), nullptr);
    EXPECT_TRUE(r.dropReplay("best.drreplay"));
    EXPECT_EQ(r.mapRecord("田园"), nullptr);
    // 99000 is slower than the deleted 90000, so it counts as a best only if the old time is
    // really gone and not merely cut off from its replay.
    EXPECT_TRUE(r.offerMap("田园", run(99000, "J125", "next.drreplay"), 0).newBest)
        << "the next finish sets a record again";
    // The same call covers maps and rally courses. That it returns true here also shows that
    // dropping the map's replay left the course record alone.
    EXPECT_TRUE(r.dropReplay("rally.drreplay"));
    EXPECT_EQ(r.courseBest("ABCD", "J125"), nullptr);
}

TEST(BestTimes, TheFileSurvivesARestartAndABadOneIsKeptAside) {
    test::TempDir dir;
    {
        // Declared before the book, which holds a pointer to it, so it is destroyed after the
        // book. The write has to be on disk once this block ends, because the next book reads the
        // file with no writer to ask.
        eng::FileWriter writer;
        RecordBook book(dir.path(), &writer);
        EXPECT_TRUE(book.records().maps.empty()) << "no file yet";
        book.records().offerMap("田园", run(81230, "J125", "a.drreplay"), 650);
        book.records().offerCourse("ABCD", run(123456, "Y250", "b.drreplay"));
        book.save();
        // Shares the writer with the first book, which is how it can see a save that may not have
        // reached the disk yet.
        RecordBook early(dir.path(), &writer);
        EXPECT_EQ(early.records(), book.records()) << "read back while the write is still in line";
    }
    RecordBook again(dir.path(), nullptr);
    ASSERT_NE(again.records().mapRecord("田园"), nullptr);
    EXPECT_EQ(again.records().mapRecord("田园")->time.timeMs, 81230);
    EXPECT_EQ(again.records().mapRecord("田园")->score, 650);
    EXPECT_EQ(again.records().courseBest("ABCD", "Y250")->replay, "b.drreplay");

    const std::string save = R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"]})";
    // The player's save lies in the same folder, so each round below can check that repairing the
    // records leaves it byte for byte the same.
    dir.write("playerData.json", save);
    // Each pair is the bad file's text and a piece of the reason that the log has to give for it.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"", "empty"},
        {"{\"maps\": {\"田园\": {\"timeMs\": ", "not JSON"},
        {"[1, 2]", "expected an object"},
        {R"({"maps": {"田园": {"timeMs": -5}}})", "timeMs"},
        {R"({"courses": {"X/J125": {"timeMs": 100, "bike": 7}}})", "\"bike\" should be a string"},
    };
    eng::log::setEcho(false);
    for (const auto& [text, why] : bad) {
        // Clears the copy kept by the round before, so the one found below must come from this
        // text. Nothing happens if there is none, as in the first round.
        std::filesystem::remove_all(dir.path() / "records.json.bad");
        dir.write("records.json", text);
        eng::log::Capture log;
        // With no writer, the bad file must be set aside and replaced by the time the constructor
        // returns: the checks below read the disk straight away.
        RecordBook book(dir.path(), nullptr);
        EXPECT_TRUE(book.records().maps.empty() && book.records().courses.empty()) << why;
        std::vector<std::string> lines = log.texts(eng::log::Level::Error);
        // File name and reason have to stand in the same error line; finding them in two separate
        // lines does not count.
        bool named = false;
        for (const std::string& l : lines)
            named |= l.find("records.json") != std::string::npos && l.find(why) != std::string::npos;
        EXPECT_TRUE(named) << "the log line names the file and why: " << why;
        std::string kept, now, saveNow;
        ASSERT_TRUE(eng::files::readText(dir.path() / "records.json.bad", kept)) << why;
        EXPECT_EQ(kept, text);
        ASSERT_TRUE(eng::files::readText(dir.path() / "records.json", now));
        Records empty;
        std::string readWhy;
        EXPECT_TRUE(Records::fromText(now, empty, readWhy)) << "an empty record took its place: " << readWhy;
        ASSERT_TRUE(eng::files::readText(dir.path() / "playerData.json", saveNow));
        EXPECT_EQ(saveNow, save) << "the save file is never touched";
    }
    eng::log::setEcho(true);
}
