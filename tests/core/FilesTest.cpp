/*
 * Checks how the engine replaces files on disk, then its records, random numbers and text
 * formatting. The file tests disturb a write with killed processes, competing threads and
 * simulated power cuts, and after each one accept only a whole old or whole new text. They also
 * look at the names left in the folder, since each atomic write goes through temporaries that must
 * not pile up. The remaining tests compare results with exact texts, because saves and on-screen
 * labels depend on them to the character.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "PowerCutFileSystem.h"
#include "TestSupport.h"
#include "engine/core/Fields.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"

using namespace eng;

namespace {
// Sorted because directory iteration has no set order; the tests compare the whole list, so that a
// leftover temporary shows up.
std::vector<std::string> folderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(Files, AWriterKilledMidWriteLeavesAWholeFile) {
    test::TempDir dir;
    auto file = dir.path() / "save.json";
    // The two texts are 1 MiB each and differ in every byte, so a mixture of both or a shortened
    // file equals neither.
    const std::string oldText(1 << 20, 'a');
    const std::string newText(1 << 20, 'b');
    // Puts a whole file in place first, so that even a kill before the child's first write leaves
    // something to read.
    ASSERT_TRUE(files::writeTextAtomic(file, oldText));
    for (int attempt = 0; attempt < 5; ++attempt) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop, so it cannot go on to run the rest of the tests.
            // Even attempts write the new text and odd ones the old, so the attempts take turns in
            // what they write.
            for (;;) files::writeTextAtomic(file, attempt % 2 ? oldText : newText);
        }
        // The kill comes after 2, 5, 8, 11 and 14 milliseconds, to hit the writing at different
        // points.
        usleep(static_cast<useconds_t>(2000 + attempt * 3000));
        kill(pid, SIGKILL);
        // Waiting for the child makes sure its writing is over before the file is read, and frees
        // its process id, so its temporaries belong to nobody.
        waitpid(pid, nullptr, 0);
        std::string got;
        ASSERT_TRUE(files::readText(file, got));
        EXPECT_TRUE(got == oldText || got == newText) << "torn file of " << got.size() << " bytes";
    }
    std::string missing;
    EXPECT_FALSE(files::readText(dir.path() / "nope.json", missing));
    // The killed writers' temporaries go with the next write.
    ASSERT_TRUE(files::writeTextAtomic(file, "done"));
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"save.json"});
}

// Eight threads write the same file 40 times each. Which one comes last is open, so the result may
// be any of the eight texts, but it has to be one of them entire.
TEST(Files, ThreadsWritingOneFileEachReplaceItWhole) {
    test::TempDir dir;
    auto file = dir.path() / "save.json";
    std::vector<std::string> texts;
    for (char c = 'a'; c < 'a' + 8; ++c) texts.emplace_back(64 * 1024, c);
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (auto& t : texts)
        writers.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
                if (!files::writeTextAtomic(file, t)) ++failures;
        });
    for (auto& w : writers) w.join();
    EXPECT_EQ(failures.load(), 0);
    std::string got;
    ASSERT_TRUE(files::readText(file, got));
    EXPECT_NE(std::find(texts.begin(), texts.end(), got), texts.end())
        << "torn file of " << got.size() << " bytes";
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"save.json"});
}

TEST(Files, AWriteRemovesOnlyTheStaleTemporariesOfItsOwnFile) {
    test::TempDir dir;
    // A child that has ended and been waited for supplies the id of a process that no longer runs;
    // the parent of the test supplies one that does.
    pid_t gone = fork();
    ASSERT_GE(gone, 0);
    // _exit leaves without running the exit handlers or flushing the output buffers the child
    // copied from the test.
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone), live = std::to_string(getppid());
    // A temporary's name carries the target's name, the writer's process id and a number. Only the
    // first two decide here: dead writers' files of save.json go, whatever their number.
    dir.write("save.json.tmp." + dead + ".0", "stale");
    dir.write("save.json.tmp." + dead + ".12", "stale");
    dir.write("save.json.tmp." + live + ".3", "a writer that still runs");
    dir.write("other.json.tmp." + dead + ".0", "another file's");
    ASSERT_TRUE(files::writeTextAtomic(dir.path() / "save.json", "new"));
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{"other.json.tmp." + dead + ".0", "save.json",
                                        "save.json.tmp." + live + ".3"}));
}

// A save's data is on the disk before its new name replaces the old file, and the folder is synced before
// the save counts as done; a group's journal is on the disk before any of its files is replaced. So a power
// cut at any moment leaves the old file or the new one (never an empty one), a pair of files old or new
// together, and a cut after the write has reported back leaves the new one.
TEST(Files, APowerCutAtAnyStepOfAWriteLeavesTheOldFilesOrTheNewOnes) {
    const std::filesystem::path folder = "/data";
    struct Case {
        std::string what;
        std::vector<std::string> files;
    } cases[] = {
        {"a save", {"playerData.json"}},
        {"a map's two templates", {"田园.json", "田园Item.json"}},
    };
    eng::log::setEcho(false);  // every replay of a cut logs the group it finishes
    for (const Case& c : cases) {
        // Each text names its file as well as its generation, so the contents of one file turning
        // up under the other's name is noticed too.
        auto text = [&](size_t file, int generation) {
            return c.files[file] + " of save " + std::to_string(generation);
        };
        test::PowerCutFileSystem::Folder start;
        for (size_t f = 0; f < c.files.size(); ++f) start[c.files[f]] = text(f, 0);
        test::PowerCutFileSystem disk({{folder, start}});
        std::vector<std::string> problems;
        int steps = 0;
        // Every state a cut now could leave, read back as the engine reads after a restart.
        auto check = [&](const std::vector<int>& allowed) {
            for (const auto& state : disk.powerCutStates()) {
                test::PowerCutFileSystem restarted(state);
                // Has to come before the reads: a cut between the two renames of a group leaves
                // one file new and one old until the journal is replayed.
                files::finishInterruptedGroup(restarted, folder);
                std::string seen;
                int generation = -1;
                bool whole = true;
                for (size_t f = 0; f < c.files.size(); ++f) {
                    std::string got = "(missing)";
                    restarted.read(folder / c.files[f], got);
                    seen += (f ? " + " : "") + got;
                    // 0 is the old text, 1 the new one, and -2 anything else, such as a missing,
                    // empty or torn file.
                    int g = got == text(f, 0) ? 0 : got == text(f, 1) ? 1 : -2;
                    // The first file sets the generation the others must match. With the first new
                    // and the second old, generation is 1 and g is 0, so whole turns false and the
                    // state is reported. Two missing files do match, but -2 is never in the
                    // allowed list.
                    if (f == 0) generation = g;
                    whole = whole && g == generation;
                }
                if (!whole || std::find(allowed.begin(), allowed.end(), generation) == allowed.end())
                    problems.push_back("after step " + std::to_string(steps) + ": " + seen);
            }
        };
        // Runs after each step of the write, when both generations are still acceptable.
        disk.afterStep = [&] {
            ++steps;
            check({0, 1});
        };
        WriteRequest save;
        for (size_t f = 0; f < c.files.size(); ++f) save.files.push_back({folder / c.files[f], text(f, 1)});
        ASSERT_TRUE(FileWriter::writeNow(std::move(save), disk)) << c.what;
        disk.afterStep = nullptr;
        // The write has reported success, so the old text is no longer allowed in any state a cut
        // could leave.
        check({1});
        // Guards against a hook that is never called, which would let the test pass without having
        // looked at any state.
        EXPECT_GT(steps, 3) << c.what;
        EXPECT_TRUE(problems.empty())
            << c.what << ": " << problems.size() << " bad states, the first " << problems.front();
    }
    eng::log::setEcho(true);
}

namespace {
struct Save {
    std::string currectMoto = "J125";
    int gold = 0;
    std::vector<std::string> owned{"J125"};
    float volume = 0.5f;
    // The order of these calls is the order of the keys in the written JSON, and the names given
    // here are the keys.
    static void describe(Fields<Save>& f) {
        f("currectMoto", &Save::currectMoto);
        f("gold", &Save::gold);
        f("owned", &Save::owned);
        f("volume", &Save::volume);
    }
};
}  // namespace

TEST(Records, RoundTripCompactJsonInDeclarationOrder) {
    Save s;
    s.gold = 550;
    s.owned.push_back("Y250");
    EXPECT_EQ(toJson(s).dump(), R"({"currectMoto":"J125","gold":550,"owned":["J125","Y250"],"volume":0.5})");
    Save back;
    ASSERT_TRUE(fromJson(*Json::parse(toJson(s).dump()), back));
    EXPECT_EQ(back.gold, 550);
    EXPECT_EQ(back.owned, s.owned);
    std::string why;
    // A value of the wrong type refuses the record, and the reason names the field so that a bad
    // save can be traced.
    EXPECT_FALSE(fromJson(*Json::parse(R"({"gold": "lots"})"), back, &why));
    EXPECT_NE(why.find("gold"), std::string::npos);
    EXPECT_FALSE(Json::parse("{\"gold\": ", &why));
}

TEST(Random, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
    Random r(7);
    // Bounds alone would also hold for a generator stuck on one value, so both ends of 1 to 4 must
    // turn up within the 2000 draws.
    bool sawLo = false, sawTop = false;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(1, 5);
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 5);
        sawLo |= v == 1;
        sawTop |= v == 4;
        float f = r.range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(sawLo && sawTop);
    // An empty range gives its lower bound.
    EXPECT_EQ(r.range(3, 3), 3);
    Random a(42), b(42);
    EXPECT_EQ(a.range(0, 1000000), b.range(0, 1000000)) << "a seed repeats the sequence";
}

TEST(Format, NumbersAndPatternsAsTheGameShowsThem) {
    EXPECT_EQ(format("{0}:{1}", 15, 0), "15:0");
    EXPECT_EQ(toText(0.5f), "0.5");
    EXPECT_EQ(toText(3750.0f), "3750");
    EXPECT_EQ(toText(Vec2{0.5f, 1}), "(0.50, 1.00)");
}

// With the arguments "a" and "b", "{2}" has no argument and stays as it is. In "{a{0}}" the outer
// brace opens no placeholder, so it is copied and only the inner {0} is replaced, giving "{aa}".
TEST(Format, OnlyWholePlaceholdersOfArgumentsThatExistAreReplaced) {
    const struct {
        const char* pattern;
        const char* out;
    } cases[] = {
        {"{1}{0}{1}",
         "ba"
         "b"},
        {"{2}", "{2}"},
        {"{}", "{}"},
        {"{a{0}}", "{aa}"},
        {"x{0", "x{0"},
        {"{-1}", "{-1}"},
        {"{0}}{", "a}{"},
        {"", ""},
        {"rpm:{0},load:{1}.", "rpm:a,load:b."},
    };
    for (const auto& c : cases) EXPECT_EQ(formatList(c.pattern, {"a", "b"}), c.out) << c.pattern;
}

TEST(Format, AppendedNumbersReadAsTheirText) {
    const float cases[] = {0.5f,        -0.0f, 0.0f,     3750.0f,   1e-40f,     -1.25e30f,
                           0.06666667f, NAN,   INFINITY, -INFINITY, 7.0f / 3.0f};
    std::string out = "x:";
    std::string want = "x:";
    for (float v : cases) {
        // appendText adds to a string that already has content, while toText makes a new one; both
        // have to agree, also for negative zero, values too small for full precision, NaN and the
        // infinities.
        appendText(out, v);
        want += toText(v) + ",";
        out += ",";
    }
    EXPECT_EQ(out, want);
    EXPECT_EQ(toText(-0.0f), "0");
    EXPECT_EQ(toText(NAN), "NaN");
    EXPECT_EQ(toText(-INFINITY), "-Infinity");
}

TEST(Files, ABadFileIsKeptAsideNeverOverAnOlderOne) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    fs::path file = dir.write("records.json", "first bad");
    std::string error;
    auto first = eng::files::keepAside(file, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->filename(), "records.json.bad");
    EXPECT_FALSE(fs::exists(file));
    dir.write("records.json", "second bad");
    // The name ending in .bad is taken by the first file, so the second gets .bad1 and the first
    // keeps its contents.
    auto second = eng::files::keepAside(file, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->filename(), "records.json.bad1");
    std::string text;
    ASSERT_TRUE(eng::files::readText(*first, text));
    EXPECT_EQ(text, "first bad");
    EXPECT_FALSE(eng::files::keepAside(dir.path() / "missing.json", error));
    EXPECT_FALSE(error.empty());
}
