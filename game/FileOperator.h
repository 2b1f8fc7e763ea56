#pragma once
// The save service: finds "playerData.json" in a data folder, creates it with the starting values on the
// first run, reads it into the class-wide record playData and writes that record back. Class-wide, so the
// record outlives scene changes; every scene entry reads the file again. The scenes hand it their engine: the
// folder is the engine's data folder and the saves go through the engine's writer.
//
// A save goes to the engine's writer (engine/core/FileWriter.h): the frame goes on while it reaches the
// disk, atomically, so a crash mid-save leaves the old file or the new one, and "File saved to: " is logged
// once the file is on the disk. A failed write logs one error line, shows the player kSaveFailedNotice and
// keeps the record in memory. Reading the file while a save of it is still in line reads what that save
// writes. Without an engine (tools, tests: the forms that take a folder or nothing) a save is written at
// once on the calling thread.
// A file that cannot be used (unreadable, empty, not JSON, not an object, a key missing or of the wrong type)
// is logged, kept beside the save as "playerData.json.bad", and replaced by a good file with the starting
// values. A gold balance outside 0 ... 2^31 - 1 is clamped into it.
#include <filesystem>
#include <memory>
#include <string>

#include "game/PlayData.h"

namespace eng {
class Engine;
class FileWriter;
}  // namespace eng

class FileOperator {
public:
    static inline std::shared_ptr<PlayData> playData;  ///< the record in memory; unset until initFunction

    /// Finds the file in the engine's data folder, creates it with the starting values when missing, and
    /// loads it (a save still in the engine's writer reads as written).
    static void initFunction(eng::Engine& engine);
    /// The same for a data folder without an engine: files are read and written at once.
    static void initFunction(const std::filesystem::path& folder);
    /// Hands playData to the engine's writer. False, with an error line, when there is no record.
    static bool SaveToFile(eng::Engine& engine);
    /// Writes playData at once on the calling thread. False, with an error line, when there is no record or
    /// it could not be written.
    static bool SaveToFile();
    /// Replaces playData by the record read from the file (a save still in the engine's writer reads as
    /// written).
    static void LoadFromFile(eng::Engine& engine);
    /// The same, reading the file on the disk.
    static void LoadFromFile();

    /// Full path of the save file, set by initFunction.
    static const std::filesystem::path& path() { return filePath; }
    /// The record of a first run: bike "J125", 100 gold, owning "J125".
    static PlayData startingValues();
    /// The compact text of a record, exactly as the file holds it.
    static std::string toText(const PlayData& data);
    /// Reads a record from the file's text; false with a one-line reason when the text is no usable record.
    /// Unknown keys are ignored; a gold balance out of range is clamped (and reported in *clamped).
    static bool fromText(const std::string& text, PlayData& out, std::string& why, bool* clamped = nullptr);

    static constexpr const char* kFileName = "playerData.json";
    /// What the player is shown when a save could not be written.
    static constexpr const char* kSaveFailedNotice = "进度未能保存";

private:
    // Each takes the writer the saves go through; none: at once on the calling thread.
    static void initFunction(const std::filesystem::path& folder, eng::FileWriter* writer);
    static bool SaveToFile(eng::FileWriter* writer);
    static void LoadFromFile(eng::FileWriter* writer);
    static void recoverFromBadFile(const std::string& why, eng::FileWriter* writer);
    /// Whether the file exists or a save of it is in line.
    static bool fileThere(eng::FileWriter* writer);
    /// The file's text as the writer will leave it.
    static bool readFile(std::string& text, eng::FileWriter* writer);

    static inline std::filesystem::path filePath;  ///< persistent data folder / "playerData.json"
};
