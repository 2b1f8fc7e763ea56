#pragma once
// The save service: finds "playerData.json" in the persistent data folder, creates it with the starting
// values on the first run, reads it into the class-wide record playData and writes that record back.
// Class-wide, so the record outlives scene changes; every scene entry reads the file again.
//
// Our choices where the design is silent: a write goes through the engine's atomic write, so a crash
// mid-save leaves the old file or the new one; a failed write is logged and the record stays in memory.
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
    /// Writes playData to the file (atomically). False, with an error line, when it could not be written.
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

private:
    static void recoverFromBadFile(const std::string& why);

    static inline std::filesystem::path filePath;  ///< persistent data folder / "playerData.json"
};
