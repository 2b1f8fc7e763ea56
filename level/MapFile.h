#pragma once
// A map as one file to share between players: "<name>.drmap", compact JSON holding its name, the two
// templates, the file format and its version, the version of the game that wrote it and the SHA-256 digest
// of the two templates:
//   {"format": "dirtridge-map", "version": 1, "game": "0.1.0", "name": "山路",
//    "sha256": "<64 hex digits>", "terrain": {...}, "items": {...}}
// Reading one checks everything before anything of it is used: the size first, then the format and
// version, the name (MapName), the digest (a file cut short or altered on the way), and the templates
// (MapCheck).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/Json.h"
#include "level/MapShape.h"

class MapFile {
public:
    static constexpr const char* kFormat = "dirtridge-map";
    static constexpr int kVersion = 1;  ///< the format version written, and the newest one read
    static constexpr const char* kExtension = ".drmap";
    /// Bytes of a map file. The largest map the editor makes (300 pieces, 3000 ponds) takes under 2 MB, and
    /// a file is read at once on the main thread.
    static constexpr std::uintmax_t kMaxBytes = 4u << 20;

    struct Contents {
        std::string name;   ///< the map's name, as its author saved it
        std::string game;   ///< the version of the game that wrote the file
        eng::Json terrain;  ///< the terrain template
        eng::Json items;    ///< the item template
    };

    /// The file's text for map name with its two templates (their "generator" marks left out, their roots
    /// named after the map).
    static std::string pack(const std::string& name, eng::Json terrain, eng::Json items);
    /// Reads a file's text: false with the first problem in why (a phrase for the player) when it is no map
    /// the game can ride. shape, when given, receives the map's ground and items.
    static bool unpack(std::string_view text, Contents& out, std::string& why, MapShape* shape = nullptr);
    /// Reads file: its size first, then as unpack.
    static bool read(const std::filesystem::path& file, Contents& out, std::string& why,
                     MapShape* shape = nullptr);
    /// The digest a file carries for the two templates.
    static std::string digest(const eng::Json& terrain, const eng::Json& items);
    /// The templates as a map folder keeps them for map name: unmarked, their roots named after the map.
    static void rename(eng::Json& terrain, eng::Json& items, const std::string& name);
};
