#pragma once
// The replays kept in the data folder's "Replays/": every finished run is put there, also a headless one.
// Of each course (a map, or a rally course by its code) and bike the fastest run is always kept; of the
// others the newest kKeepOthers, the oldest going first. Files are written and removed through the engine's
// writer, so the shelf never waits for the disk; it reads the folder's headers once, on first use.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/Replay.h"

namespace eng {
class FileWriter;
struct WriteOutcome;
}  // namespace eng

class ReplayShelf {
public:
    static constexpr const char* kFolder = "Replays";
    static constexpr int kKeepOthers = 20;
    /// What the player is shown when a replay could not be written.
    static constexpr const char* kSaveFailedNotice = "录像未能保存";

    struct Entry {
        std::string name;     ///< the file's name in the folder
        ReplayHeader header;  ///< empty when the file is refused
        std::string problem;  ///< why the file is refused ("" when it reads)
        bool best = false;    ///< the fastest finished run of its course and bike
    };

    /// The shelf of dataFolder/Replays, written through writer (nullptr: at once, on this thread).
    ReplayShelf(std::filesystem::path dataFolder, eng::FileWriter* writer);

    /// Every replay, newest first.
    const std::vector<Entry>& entries();
    /// Puts a run on the shelf and drops the replays the rule no longer keeps; returns the new file's name.
    std::string keep(const Replay& replay);
    /// Removes a replay from the shelf and the disk; false when there is none of that name.
    bool remove(const std::string& name);
    /// The fastest kept run of a course and bike, or nullptr.
    const Entry* best(const std::string& course, const std::string& bike);
    /// The file of a replay on the shelf.
    std::filesystem::path pathOf(const std::string& name) const { return folder_ / name; }
    /// Writes a copy of a replay to a file of the player's choice (done hears how the write went); false
    /// with the reason when it cannot be asked for.
    bool exportTo(const std::string& name, const std::filesystem::path& to, std::string& why,
                  std::function<void(const eng::WriteOutcome&)> done = {});

    /// The course a run was ridden on: its map's name, or its rally course's code.
    static std::string courseOf(const ReplayHeader& h);
    /// "<course>-<bike>-<yyyymmdd>-<hhmmss>" (UTC) with the extension.
    static std::string fileNameFor(const ReplayHeader& h);

private:
    void scan();
    void markBest();
    void prune();
    void removeFile(const std::string& name);

    std::filesystem::path folder_;
    eng::FileWriter* writer_;
    std::vector<Entry> entries_;
    bool scanned_ = false;
};
