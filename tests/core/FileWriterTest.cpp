// The engine's writer: frames go on while the disk holds a sync, writes land in the order asked with the
// last text of a file winning, the engine's teardown lands everything, and a failure is one log line, one
// notice and a file counted as unsaved.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>

#include "GatedFileSystem.h"
#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace fs = std::filesystem;

namespace {

// Reads a file for comparison. The result of readText is not checked; the preset text lets a
// failed read that leaves s alone show up as "(missing)" instead of passing for an empty file.
std::string readAll(const fs::path& p) {
    std::string s = "(missing)";
    eng::files::readText(p, s);
    return s;
}

/// A headless engine writing through disk.
std::unique_ptr<eng::Engine> engineOn(const test::TempDir& dir, eng::FileSystem& disk) {
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    // The configuration holds only a pointer, so disk has to outlive the engine. The tests declare
    // disk before the engine, and locals are destroyed in reverse order.
    cfg.fileSystem = &disk;
    return std::make_unique<eng::Engine>(cfg);
}

// Builds a request for a single file. The label is the wording the writer puts into its error
// line, which the test of a failed write compares word for word; without a handler, done stays
// empty.
eng::WriteRequest write(const fs::path& file, std::string text,
                        std::function<void(const eng::WriteOutcome&)> done = {}) {
    eng::WriteRequest r;
    r.files = {{file, std::move(text)}};
    r.label = "the test record";
    r.done = std::move(done);
    return r;
}

/// Asks for its write when destroyed, as the game controller saves when its scene goes.
class WriteOnDestroy : public eng::Component {
public:
    // These are static because addComponent creates the object without arguments and the engine's
    // teardown destroys it: a test sets file and destroyed beforehand and can still read heard
    // afterwards.
    static inline fs::path file;
    static inline std::function<void()> destroyed;  // runs right after the write is asked for
    static inline bool heard = false;               // the write's handler ran
    void onDestroy() override {
        // The write is asked for before the hook runs, so whatever the hook sets going finds this
        // save already in line.
        engine().writer().write(
            write(file, "the last save", [](const eng::WriteOutcome& o) { heard = o.ok; }));
        if (destroyed) destroyed();
    }
    static void describe(eng::Fields<WriteOnDestroy>&) {}
};
DR_COMPONENT(WriteOnDestroy);

}  // namespace

TEST(FileWriter, FramesRunWhileTheDiskHoldsASync) {
    test::TempDir dir;
    test::GatedFileSystem disk;
    auto engine = engineOn(dir, disk);
    fs::path file = dir.path() / "save.json";
    // The gate is shut before the write is asked for; otherwise the file could land before the
    // first frame and the test would prove nothing.
    disk.shut();
    engine->writer().write(write(file, "saved"));
    ASSERT_TRUE(disk.waitUntilHeld());
    // A frame that waited for the writer would be stuck until the gated disk gives up after 20
    // seconds, which then shows as timedOut() instead of a hang.
    for (int i = 0; i < 30; ++i) engine->frame(0);
    EXPECT_EQ(engine->time().frameCount(), 30);
    EXPECT_EQ(disk.held(), 1) << "the sync is still held: no frame waited for it";
    EXPECT_FALSE(disk.timedOut());
    // The text goes to a temporary file that is renamed after its sync, so nothing has the final
    // name while the sync is held.
    EXPECT_FALSE(fs::exists(file));
    std::string text;
    EXPECT_TRUE(engine->writer().pendingText(file, text)) << "what is in line reads as written";
    EXPECT_EQ(text, "saved");
    disk.open();
    // finish() waits for the line to empty, so the gate has to be open by now.
    engine->writer().finish();
    EXPECT_EQ(readAll(file), "saved");
    EXPECT_FALSE(engine->writer().pending(file));
    EXPECT_FALSE(disk.timedOut());
}

// Follows five writes to two files. While a1 is held, the line receives b1, a2, a3 and b2; a3
// replaces a2 and b2 replaces b1, so three writes reach the disk: a1, a3, b2.
TEST(FileWriter, WritesLandInOrderAndTheLastTextOfAFileWins) {
    test::TempDir dir;
    test::GatedFileSystem disk;
    auto engine = engineOn(dir, disk);
    fs::path a = dir.path() / "a.json", b = dir.path() / "b.json";
    std::vector<std::string> heard;
    auto note = [&](std::string what) {
        // The name is captured by value because the handler runs long after note() has returned;
        // the list is shared by reference.
        return [&heard, what](const eng::WriteOutcome& o) {
            heard.push_back(what + (o.merged ? " (replaced)" : "") + (o.ok ? "" : " failed"));
        };
    };
    eng::FileWriter& w = engine->writer();
    disk.shut();
    w.write(write(a, "a1", note("a1")));
    ASSERT_TRUE(disk.waitUntilHeld());  // a1 is being written; the rest wait in line
    w.write(write(b, "b1", note("b1")));
    w.write(write(a, "a2", note("a2")));
    w.write(write(a, "a3", note("a3")));
    w.write(write(b, "b2", note("b2")));
    std::string text;
    // Two texts for a.json are outstanding here, a1 on its way to the disk and a3 in line; a
    // reader gets the newest.
    ASSERT_TRUE(w.pendingText(a, text));
    EXPECT_EQ(text, "a3");
    disk.open();
    w.finish();
    EXPECT_EQ(readAll(a), "a3");
    EXPECT_EQ(readAll(b), "b2");
    // a2 and a3 took b1's place ahead of b2: the files land in the order of the texts they end up with.
    std::vector<std::string> landed;
    // A step reads "rename a.json.tmp.12.0 a.json", so the part after the last space is the name
    // the file landed under. This relies on file names without spaces.
    for (const std::string& s : disk.steps())
        if (s.starts_with("rename ")) landed.push_back(s.substr(s.rfind(' ') + 1));
    EXPECT_EQ(landed, (std::vector<std::string>{"a.json", "a.json", "b.json"}));
    // A replaced write still has its handler called, just ahead of the write that took its place,
    // and it hears ok because its file did get saved with a later text.
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "a2 (replaced)", "a3", "b1 (replaced)", "b2"}));
    // Each write's data was synced before its rename.
    auto steps = disk.steps();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].starts_with("rename ")) continue;
        // "rename " is 7 characters long, so the temporary's name runs from index 7 to the next
        // space: in "rename a.json.tmp.12.0 a.json" that is 15 characters, up to index 22.
        std::string tmp = steps[i].substr(7, steps[i].find(' ', 7) - 7);
        // Only the steps before this rename are searched; reaching the end of that range means the
        // temporary was renamed without having been synced.
        EXPECT_NE(std::find(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i), "sync " + tmp),
                  steps.begin() + static_cast<std::ptrdiff_t>(i))
            << steps[i];
    }
}

TEST(FileWriter, TheEngineLandsEveryWriteBeforeItGoes) {
    test::TempDir dir;
    test::GatedFileSystem disk;
    auto engine = engineOn(dir, disk);
    engine->scene().createNode("saver")->addComponent<WriteOnDestroy>();
    fs::path early = dir.path() / "early.json";
    WriteOnDestroy::file = dir.path() / "last.json";
    WriteOnDestroy::heard = false;
    disk.shut();
    engine->writer().write(write(early, "first"));
    // Puts an older text for the same file in line, so the save made during teardown also has to
    // win over it.
    engine->writer().write(write(WriteOnDestroy::file, "overwritten by the last save"));
    ASSERT_TRUE(disk.waitUntilHeld());
    // The disk lets go only once the teardown has begun and the last save is in line.
    std::thread release;
    // The gate is opened from a second thread after a short delay, so that the teardown goes on
    // and meets a disk that is still shut. Opening it right here could let the writes land before
    // the teardown had to wait for them.
    WriteOnDestroy::destroyed = [&] {
        release = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            disk.open();
        });
    };
    eng::log::Capture log;
    engine.reset();
    // The thread is started by the hook, so joining it relies on the component having been
    // destroyed by the reset.
    release.join();
    // The hook refers to locals of this test and the static member outlives them, so it is cleared
    // before they go.
    WriteOnDestroy::destroyed = nullptr;
    EXPECT_EQ(readAll(early), "first");
    EXPECT_EQ(readAll(WriteOnDestroy::file), "the last save");
    EXPECT_TRUE(WriteOnDestroy::heard) << "its handler ran before the engine went";
    EXPECT_FALSE(disk.timedOut());
    EXPECT_EQ(log.count(eng::log::Level::Error), 0u);
}

// Makes a write fail on the real disk by putting a plain file where the target's folder would have
// to be, then clears the way and writes again.
TEST(FileWriter, AFailedWriteLogsOneLineLeavesOneNoticeAndCountsTheFileUnsaved) {
    test::TempDir dir;
    auto engine = engineOn(dir, eng::FileSystem::real());
    eng::FileWriter& w = engine->writer();
    dir.write("blocker", "a file where a folder should be");
    fs::path file = dir.path() / "blocker" / "save.json";
    // The error is expected, so it is kept off the output; the capture still collects it for the
    // checks below.
    eng::log::setEcho(false);
    eng::log::Capture log;
    // Starts as true, so that false afterwards proves the handler ran and was told of the failure.
    bool heardOk = true;
    eng::WriteRequest r = write(file, "text", [&](const eng::WriteOutcome& o) { heardOk = o.ok; });
    r.notice = "没存上";
    w.write(std::move(r));
    w.finish();
    eng::log::setEcho(true);
    EXPECT_FALSE(heardOk);
    auto errors = log.texts(eng::log::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason after the last colon comes from the
    // system and is left open.
    EXPECT_EQ(errors[0].rfind("Could not save the test record to " + file.string() + ": ", 0), 0u)
        << errors[0];
    EXPECT_EQ(w.failures(), 1u);
    EXPECT_EQ(w.unsaved(), std::set<fs::path>{file});
    std::string notice;
    EXPECT_TRUE(w.takeNotice(notice));
    EXPECT_EQ(notice, "没存上");
    EXPECT_FALSE(w.takeNotice(notice)) << "a notice is shown once";

    // Once the file can be written, it is saved again.
    fs::remove(dir.path() / "blocker");
    // With the blocker gone its folder does not exist at all, so this write has to create it;
    // success takes the file off the unsaved set.
    w.write(write(file, "text"));
    w.finish();
    EXPECT_EQ(readAll(file), "text");
    EXPECT_TRUE(w.unsaved().empty());
    EXPECT_FALSE(w.takeNotice(notice)) << "a write without a notice leaves none";
}

TEST(FileWriter, AnAssetInLineReadsAsItIsBeingWritten) {
    test::TempDir dir, root;
    test::GatedFileSystem disk;
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    cfg.fileSystem = &disk;
    cfg.assetRoots = {root.path()};
    eng::Engine engine(cfg);
    root.write("Notes/old.txt", "as it was");
    disk.shut();
    // One file exists only in the writer's line and the other has an older text on the disk, so
    // both a missing and an outdated file are covered.
    engine.writer().write(write(root.path() / "Notes/new.txt", "not yet on the disk"));
    engine.writer().write(write(root.path() / "Notes/old.txt", "as it is now"));
    ASSERT_TRUE(disk.waitUntilHeld());
    ASSERT_TRUE(engine.assets().resolve("Notes/new", {".txt"}));
    auto now = engine.assets().load<eng::TextAsset>("Notes/new");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->text, "not yet on the disk");
    // The load is asked for with the gate shut and may be carried out before or after the file
    // lands. Either way it has to give the new text, never "as it was".
    auto later = engine.assets().loadAsync<eng::TextAsset>("Notes/old");
    disk.open();
    engine.assets().waitAll();
    ASSERT_TRUE(later->asset());
    EXPECT_EQ(later->asset()->text, "as it is now");
}

TEST(FileWriter, ARemovalTakesItsPlaceInLineAndReadsAsGone) {
    test::TempDir dir;
    test::GatedFileSystem disk;
    auto engine = engineOn(dir, disk);
    eng::FileWriter& w = engine->writer();
    fs::path kept = dir.path() / "kept.bin", gone = dir.path() / "gone.bin", back = dir.path() / "back.bin";
    auto removal = [](const fs::path& file) {
        eng::WriteRequest r;
        r.removals = {file};
        r.label = "the test file";
        return r;
    };
    // This file really lands first, so that its removal below concerns a file that exists.
    w.write(write(back, "old"));
    w.finish();
    disk.shut();
    w.write(write(kept, "first"));
    ASSERT_TRUE(disk.waitUntilHeld());  // the rest wait in line behind it
    // The two files meet the opposite orders: gone.bin is written and then removed, back.bin
    // removed and then written. In both cases the later request decides what readers see and what
    // remains on the disk.
    w.write(write(gone, "never lands"));
    w.write(removal(gone));
    w.write(removal(back));
    w.write(write(back, "written again"));
    std::string text;
    EXPECT_FALSE(w.pendingText(gone, text)) << "a file whose removal is in line reads as gone";
    EXPECT_TRUE(w.pendingRemoval(gone));
    EXPECT_TRUE(w.pending(gone));
    EXPECT_TRUE(w.pendingText(back, text));
    EXPECT_EQ(text, "written again") << "a write after the removal wins";
    EXPECT_FALSE(w.pendingRemoval(back));
    disk.open();
    w.finish();
    EXPECT_EQ(readAll(kept), "first");
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(readAll(back), "written again");
    w.write(removal(dir.path() / "never.bin"));
    w.finish();
    EXPECT_EQ(w.failures(), 0u) << "removing what is not there is no failure";
}

TEST(FileWriter, ARemovalInLineReadsAsGoneAndLandsAfterItsFiles) {
    test::TempDir dir, root;
    test::GatedFileSystem disk;
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    cfg.fileSystem = &disk;
    cfg.assetRoots = {root.path()};
    eng::Engine engine(cfg);
    eng::FileWriter& w = engine.writer();
    fs::path folder = root.path() / "Maps";
    fs::path oldA = root.write("Maps/old.txt", "old"), oldB = root.write("Maps/oldItem.txt", "old items");
    fs::path newA = folder / "new.txt", newB = folder / "newItem.txt";
    disk.shut();
    // Holds the disk with a file outside Maps, so the listing of that folder shows the rename's
    // own files and nothing else.
    w.write(write(dir.path() / "first.txt", "holds the disk"));
    ASSERT_TRUE(disk.waitUntilHeld());
    // A rename as the map store asks for it: the new pair, then the old pair goes.
    eng::WriteRequest rename;
    rename.files = {{newA, "new"}, {newB, "new items"}};
    rename.removals = {oldA, oldB};
    bool heard = false;
    rename.done = [&](const eng::WriteOutcome& o) { heard = o.ok; };
    w.write(std::move(rename));
    EXPECT_TRUE(w.pending(oldA));
    EXPECT_TRUE(w.pendingRemoval(oldA));
    EXPECT_FALSE(w.pendingRemoval(newA));
    std::string text;
    EXPECT_FALSE(w.pendingText(oldA, text)) << "a file on its way out has no text to read";
    EXPECT_FALSE(engine.assets().resolve("Maps/old", {".txt"})) << "it is on the disk still, but going";
    EXPECT_TRUE(engine.assets().resolve("Maps/new", {".txt"}));
    auto listing = w.pendingIn(folder / "");
    std::sort(listing.begin(), listing.end());
    // The flag is true for a file about to be written and false for one about to be removed. The
    // listing was sorted first, so the test does not depend on the order pendingIn gives.
    EXPECT_EQ(listing, (std::vector<std::pair<fs::path, bool>>{
                           {newA, true}, {newB, true}, {oldA, false}, {oldB, false}}));
    disk.open();
    w.finish();
    EXPECT_TRUE(heard);
    EXPECT_FALSE(fs::exists(oldA));
    EXPECT_FALSE(fs::exists(oldB));
    EXPECT_EQ(readAll(newA), "new");
    EXPECT_EQ(readAll(newB), "new items");
    EXPECT_TRUE(w.pendingIn(folder).empty());
    // The removals came after both renames of the group, and the folder was synced after them.
    auto steps = disk.steps();
    auto find = [&](const std::string& step) {
        // Gives the index of a step, or steps.size() if it never happened; hence the check that
        // removedB is below the size before it is used as a position.
        return std::find(steps.begin(), steps.end(), step) - steps.begin();
    };
    ptrdiff_t lastRename = -1;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].starts_with("rename ") && steps[i].ends_with(" newItem.txt"))
            lastRename = static_cast<ptrdiff_t>(i);
    ptrdiff_t removedA = find("remove old.txt"), removedB = find("remove oldItem.txt");
    ASSERT_LT(removedB, static_cast<ptrdiff_t>(steps.size()));
    EXPECT_LT(lastRename, removedA);
    EXPECT_LT(removedA, removedB);
    // The search starts at the second removal, so a folder sync made earlier for the renames does
    // not count.
    EXPECT_NE(std::find(steps.begin() + removedB, steps.end(), "syncFolder"), steps.end());

    // A write asked for after the removal brings the file back; a removal of a file that is gone is done.
    eng::WriteRequest gone;
    gone.removals = {oldA};
    w.write(std::move(gone));
    w.write(write(oldA, "back"));
    w.finish();
    EXPECT_EQ(readAll(oldA), "back");
    eng::WriteRequest twice;
    twice.removals = {dir.path() / "never.txt"};
    // Starts as false, so that true proves the handler ran and heard success for a file that never
    // existed.
    bool ok = false;
    twice.done = [&](const eng::WriteOutcome& o) { ok = o.ok; };
    w.write(std::move(twice));
    w.finish();
    EXPECT_TRUE(ok);
}
