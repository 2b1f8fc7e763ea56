#pragma once
// The engine's writer: one thread that puts files on the disk, so that no frame waits for a disk. Saves,
// settings, maps (and whatever else keeps data: records, replays) ask it to write; each write is atomic
// (engine/core/Files.h), a group of files changes together, and the main thread hears how it went.
//
// Order: writes land one at a time in the order they were asked for. A write asked for a file (or a group of
// files) that is still waiting in line replaces the waiting one, and the file's new text goes to the end of
// the line: the last text asked for a file is the one it ends up holding, and it lands after everything
// asked before it. A write that has started is never cut short.
//
// Hearing back: poll() (the engine calls it once a frame, on the main thread) runs the done handlers of the
// writes that have landed. A handler of a write that a later one replaced runs when that later one lands,
// with its outcome (done means the file holds this text or a newer one). A write that fails logs one error
// line and, when it carries a notice, leaves that for the player (takeNotice(): whatever shows it takes it,
// so a notice is shown once, also when it lands while one scene gives way to the next).
//
// Reading back: a file with a write still in line reads as its newest text (pendingText), so a scene that
// reads a save right after another scene wrote it sees what was written; one whose removal is in line reads
// as gone (pendingRemoval).
//
// Removing: a request's removals go after its files have landed, each folder synced after them; a removal
// of a file that is already gone counts as done. A removal takes the place of a waiting write of the same
// files, as a later write would.
//
// Teardown: finish() waits for every write asked so far and runs their handlers; the destructor finishes.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/FileSystem.h"
#include "engine/core/Files.h"

namespace eng {

/// How a write went, handed to its done handler on the main thread.
struct WriteOutcome {
    bool ok = false;      ///< every file of the write holds its new text (or a newer one)
    std::string error;    ///< why not, when !ok ("No space left on device")
    bool merged = false;  ///< a later write of the same files took this one's place before it started
};

/// One write: a file, or a group of files of one folder that change together; and files to remove.
struct WriteRequest {
    std::vector<files::FileText> files;             ///< what to write; more than one: a group
    std::vector<std::filesystem::path> removals;    ///< removed, in this order, once files are written
    std::string label;                              ///< what is written, for the log ("the settings")
    std::string notice;                             ///< shown to the player if it fails; "": nothing
    std::function<void(const WriteOutcome&)> done;  ///< runs on the main thread once it is over
};

class FileWriter {
public:
    /// fs: the file system written through (tests put in one that blocks or records).
    explicit FileWriter(FileSystem& fs = FileSystem::real());
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Puts the write in line; returns at once. A request without files or removals does nothing.
    void write(WriteRequest request);
    /// Runs the done handlers of writes that have landed (main thread, once a frame).
    void poll();
    /// Waits until every write asked for so far has landed, then polls. Blocks: for teardown and tests.
    void finish();
    /// Writes now on the calling thread, with the same steps, log line and handler (code without an
    /// engine: tools, tests). Returns whether it landed.
    static bool writeNow(WriteRequest request, FileSystem& fs = FileSystem::real());

    /// The text the file will hold once the writes in line have landed; false when none is in line for it.
    bool pendingText(const std::filesystem::path& file, std::string& out) const;
    /// Whether a write or a removal of the file is in line or under way.
    bool pending(const std::filesystem::path& file) const;
    /// Whether the newest thing in line for the file removes it.
    bool pendingRemoval(const std::filesystem::path& file) const;
    /// The files directly in folder with a write or a removal in line, each with whether it will be there
    /// once they have landed (a folder's listing then reads as it will be).
    std::vector<std::pair<std::filesystem::path, bool>> pendingIn(const std::filesystem::path& folder) const;
    /// Writes asked for and not yet heard back from (poll).
    size_t inLine() const;

    /// Failed writes so far (heard back by poll).
    uint64_t failures() const { return failures_; }
    /// The notice of the latest failed write that carried one, once: true and the text, then false until
    /// another such write fails.
    bool takeNotice(std::string& out);
    /// Files whose latest write failed: what a run that ends now would lose.
    const std::set<std::filesystem::path>& unsaved() const { return unsaved_; }

private:
    struct Entry {
        WriteRequest request;
        std::vector<std::function<void(const WriteOutcome&)>> done;  // of the writes it took the place of too
    };
    struct Landed {
        Entry entry;
        WriteOutcome outcome;
    };

    void run();
    /// The newest text in line or under way for the file, or nullptr (removed set when that newest thing is
    /// a removal); with the lock held.
    const std::string* newestText(const std::filesystem::path& file, bool& removed) const;
    static WriteOutcome perform(FileSystem& fs, const WriteRequest& r);
    /// Logs a failure and runs the handlers; main thread.
    void report(Landed& landed);
    static void logFailure(const WriteRequest& r, const WriteOutcome& o);

    FileSystem& fs_;
    mutable std::mutex mutex_;
    std::condition_variable work_;    // a write was put in line, or the writer is to stop
    std::condition_variable landed_;  // a write landed
    std::deque<Entry> line_;          // waiting, oldest first
    std::optional<Entry> current_;    // being written
    std::vector<Landed> heard_;       // landed, not yet polled
    bool stop_ = false;
    uint64_t failures_ = 0;
    std::string lastNotice_;
    std::set<std::filesystem::path> unsaved_;
    std::thread thread_;
};

}  // namespace eng
