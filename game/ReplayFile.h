#pragma once
// A replay on the disk, read and checked against this game: the map (its two template files) and the bike
// (its template) that it names must be here and unchanged, or a re-ride would ride something else. What a
// replay file is refused for is one line (ReplayRead::why); nothing about it crashes the game.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "game/Replay.h"

namespace eng {
class Assets;
class FileWriter;
}  // namespace eng

class ReplayFile {
public:
    static constexpr const char* kExtension = ".drreplay";

    /// Reads and decodes the file (a write of it still in line at writer reads as written). Folders,
    /// missing or unreadable files and files larger than any replay are refused before they are read.
    static ReplayRead read(const std::filesystem::path& file, const eng::FileWriter* writer = nullptr,
                           bool headerOnly = false);
    /// Refuses a decoded replay whose map or bike this game lacks or has changed since it was recorded.
    static void check(ReplayRead& read, const eng::Assets& assets);
    /// read, then check.
    static ReplayRead load(const std::filesystem::path& file, const eng::Assets& assets,
                           const eng::FileWriter* writer = nullptr);

    /// The hash of a map's two template files ("Prefabs/MapTree/" + map and + "Item") as this game has them;
    /// none when either is missing.
    static std::optional<uint64_t> mapHash(const eng::Assets& assets, const std::string& map);
    /// The hash of a bike's template ("Prefabs/motoPrefabs/" + bike + "moto"); none when it is missing.
    static std::optional<uint64_t> bikeHash(const eng::Assets& assets, const std::string& bike);
};
