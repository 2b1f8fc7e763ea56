#pragma once
// The save service: finds "playerData.json" in the persistent data folder, creates it with the starting
// values on the first run, reads it into the class-wide record playData and writes that record back.
// Class-wide, so the record outlives scene changes; every scene entry reads the file again.
//
// A save goes to the engine's writer (engine/core/FileWriter.h): the frame goes on while it reaches the
// disk, atomically, so a crash mid-save leaves the old file or the new one, and "File saved to: " is logged
// once the file is on the disk. A failed write logs one error line, shows the player kSaveFailedNotice and
// keeps the record in memory. Reading the file while a save of it is still in line reads what that save
// writes. Without an engine (tools, tests) a save is written at once on the calling thread.
// A file that cannot be used (unreadable, empty, not JSON, not an object, a key missing or of the wrong type)
// is logged, kept beside the save as "playerData.json.bad", and replaced by a good file with the starting
// values. A gold balance outside 0 ... 2^31 - 1 is clamped into it.
#include <filesystem>
#include <memory>
#include <string>

#include "game/PlayData.h"

class FileOperator {
public:
    static inline std::shared_ptr<PlayData> playData;  ///< the record in memory; unset until initFunction

    /// Finds the file, creates it with the starting values when missing, and loads it.
    static void initFunction();
    /// Hands playData to the writer (the engine's; without one, writes it at once). False, with an error
    /// line, when there is no record or (written at once) it could not be written.
    static bool SaveToFile();
    /// Replaces playData by the record read from the file.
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
    static void recoverFromBadFile(const std::string& why);
    /// Whether the file exists or a save of it is in line.
    static bool fileThere();
    /// The file's text as the writer will leave it.
    static bool readFile(std::string& text);

    static inline std::filesystem::path filePath;  ///< persistent data folder / "playerData.json"
};
