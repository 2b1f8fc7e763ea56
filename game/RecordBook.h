#pragma once
// The records file, "records.json" in the data folder beside the save file: read on first use, written
// through the engine's writer (atomic and off the frame, as the save is). A file that cannot be used is
// logged with its name and reason, kept aside as "records.json.bad" (as a bad save file is) and replaced by
// an empty record; it never crashes the game and never touches the save file.
#include <filesystem>

#include "game/Records.h"

namespace eng {
class FileWriter;
}

class RecordBook {
public:
    static constexpr const char* kFileName = "records.json";
    /// What the player is shown when the records could not be written.
    static constexpr const char* kSaveFailedNotice = "纪录未能保存";

    /// The book in folder (the data folder), written through writer (nullptr: at once, on this thread).
    RecordBook(std::filesystem::path folder, eng::FileWriter* writer);

    /// The records, read from the file the first time they are asked for.
    Records& records();
    /// Hands the records to the writer.
    void save();
    const std::filesystem::path& path() const { return path_; }

private:
    void load();

    std::filesystem::path path_;
    eng::FileWriter* writer_;
    Records records_;
    bool loaded_ = false;
};
