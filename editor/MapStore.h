#pragma once
// Where the editor keeps maps: the map folder of a resource root ("<root>/Prefabs/MapTree/"), two template
// files for each map, "<name>.json" (the terrain tree) and "<name>Item.json" (the item tree), in the
// format the game's map loader reads. Nothing is written outside that folder: names are checked first.
//
// The two files change together: they go to the disk as one group write (engine/core/Files.h), so a save
// cut off at any point leaves the map's old pair or its new pair, never new ground with old items. The
// writing happens on the engine's writer thread; the editor hears back when it is done.
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/FileWriter.h"
#include "engine/core/Json.h"

class MapStore {
public:
    static constexpr const char* kResourceFolder = "Prefabs/MapTree/";  ///< resource path of the maps

    /// root: the resource root whose map folder is written.
    explicit MapStore(std::filesystem::path root);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path terrainFile(const std::string& name) const { return folder_ / (name + ".json"); }
    std::filesystem::path itemFile(const std::string& name) const { return folder_ / (name + "Item.json"); }

    /// Hands the map's two templates to writer as one group write (without a writer, writes them at once).
    /// False, with why set to a line for the panel, when the name is refused: nothing is written. Otherwise
    /// done hears how the write went (a failed write leaves the map on disk as it was).
    bool write(eng::FileWriter* writer, const std::string& name, const eng::Json& terrain,
               const eng::Json& items, std::string& why,
               std::function<void(const eng::WriteOutcome&)> done = {}) const;

private:
    std::filesystem::path folder_;
};
