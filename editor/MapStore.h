#pragma once
// Where the editor keeps maps: the map folder of a resource root ("<root>/Prefabs/MapTree/"), two template
// files for each map, "<name>.json" (the terrain tree) and "<name>Item.json" (the item tree), in the
// format the game's map loader reads. Nothing is written outside that folder: names are checked first.
#include <filesystem>
#include <string>

#include "engine/core/Json.h"

class MapStore {
public:
    static constexpr const char* kResourceFolder = "Prefabs/MapTree/";  ///< resource path of the maps

    /// root: the resource root whose map folder is written.
    explicit MapStore(std::filesystem::path root);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path terrainFile(const std::string& name) const { return folder_ / (name + ".json"); }
    std::filesystem::path itemFile(const std::string& name) const { return folder_ / (name + "Item.json"); }

    /// Writes the map's two templates, each file atomically. False, with why set to a line for the panel,
    /// when the name is refused or a file cannot be written; if the second file fails, the first is put
    /// back as it was, so a failed save leaves the map on disk as it was.
    bool write(const std::string& name, const eng::Json& terrain, const eng::Json& items,
               std::string& why) const;

private:
    std::filesystem::path folder_;
};
