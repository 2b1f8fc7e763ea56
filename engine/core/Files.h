#pragma once
// Whole-file text read and write.
//
// A write replaces the file atomically: the text goes to a temporary file beside it ("<file>.tmp.<pid>.<n>",
// unique to each write, so threads and processes writing the same file do not share one), its data is
// synced to the disk, only then is it renamed over the old one, and the folder is synced before the write
// counts as done. A crash or a power cut therefore leaves the old file or the new one, never an empty or a
// torn one. Each write first removes the temporaries of the same file left by writers that no longer run.
//
// A group write replaces several files of one folder together: a crash leaves all of them old or all new.
// Each text is staged in a temporary and synced, and so is the folder; then a journal ("<folder>/.commit",
// written atomically) lists the temporaries and their targets, and that journal reaching the disk is the
// moment the group counts as written; the temporaries are renamed into place, the folder synced and the
// journal removed. A group write cut off after its journal is finished by whoever next reads or writes that
// folder through the engine (finishInterruptedGroup: the asset loader does it before it looks a file up); one
// cut off before it leaves the old files. Group writes in one folder hold the folder's lock, so two processes
// never interleave theirs; a reader finishes only a group whose folder nobody holds (its writer is gone).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"

namespace eng::files {

/// One file of a write and the text it is to hold.
struct FileText {
    std::filesystem::path file;  ///< where
    std::string text;            ///< the whole new content
};

/// The journal of a group write in progress, in the group's folder.
constexpr const char* kGroupJournal = ".commit";

/// Reads the whole file into out; false (out untouched) if it does not exist or cannot be read.
bool readText(const std::filesystem::path& file, std::string& out);
/// Replaces the file with text, creating missing folders; false with a log line on failure.
bool writeTextAtomic(const std::filesystem::path& file, const std::string& text);

/// Replaces the file with text through fs; false with the reason in error (nothing logged).
bool writeTextAtomic(FileSystem& fs, const std::filesystem::path& file, const std::string& text,
                     std::string& error);
/// Replaces every file of the group (all in one folder) together; false with the reason in error.
bool writeGroupAtomic(FileSystem& fs, const std::vector<FileText>& group, std::string& error);
/// Moves a file that cannot be used aside, as "<file>.bad" (or ".bad1", ".bad2", ... when that is taken: an
/// older bad file is never replaced), so a new good one can take its place and nothing is lost. The name
/// it now has, or none with the reason in error.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error);
/// Finishes a group write that a crashed writer left in the folder (renames what its journal lists into
/// place); true when there was one to finish. Logs what it did.
bool finishInterruptedGroup(FileSystem& fs, const std::filesystem::path& folder);

}  // namespace eng::files
