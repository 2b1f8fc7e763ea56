#pragma once
// The maps a player can ride: the game's own (GameData::mapList, in the game's resources) first, then the
// player's own (MapFolder: saved by the editor or imported), each read and checked (MapCheck) when asked for,
// with its ground and items for the map list's picture and length. Shared map files come in and go out here:
// an import never overwrites a map (a free name is found instead) and never writes outside the player's map
// folder; an export writes a checked map only.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileWriter.h"
#include "engine/core/Json.h"
#include "level/MapShape.h"

namespace eng {
class Engine;
}

class MapCatalogue {
public:
    /// A map as the map list shows it.
    struct Entry {
        std::string name;
        bool builtIn = false;  ///< one of the game's own maps
        std::string problem;   ///< why it cannot be ridden ("" when it can)
        MapShape shape;        ///< its ground and items, once it passed the check
    };

    /// Where exported map files go when no file is named: "Exports" in the data folder.
    static constexpr const char* kExportFolder = "Exports";

    /// Whether name is one of the game's own maps (which nothing of the player's may replace).
    static bool isBuiltIn(const std::string& name);
    /// The maps in list order: the game's own, then the player's by name.
    static std::vector<std::string> names(eng::Engine& engine);
    /// Map name read and checked; its templates into terrain and items when given and the map passed.
    static Entry read(eng::Engine& engine, const std::string& name, eng::Json* terrain = nullptr,
                      eng::Json* items = nullptr);
    /// name when no map has it, else the first free "name (2)", "name (3)", ... ("" when none is).
    static std::string freeName(eng::Engine& engine, const std::string& name);

    /// Stores the shared map file in the player's map folder: under its own name, or a free one when that
    /// is taken by another map (a file holding a map that is already there under its name stores nothing).
    /// The name it is stored under, or "" with why (one line for the player, naming the file).
    static std::string importFile(eng::Engine& engine, const std::filesystem::path& file, std::string& why);
    /// Hands map name to the writer as a shared map file; false with why when it cannot be read, does not
    /// pass the check, or file is no place for it. done hears how the write went.
    static bool exportMap(eng::Engine& engine, const std::string& name, const std::filesystem::path& file,
                          std::string& why, std::function<void(const eng::WriteOutcome&)> done = {});
    /// The file an export of map name goes to when none is named: "<data>/Exports/<name>.drmap".
    static std::filesystem::path exportFile(eng::Engine& engine, const std::string& name);
};
