#pragma once
// The player's own maps: "Maps" in the per-user data folder, two template files to a map, "<name>.json"
// (the terrain tree) and "<name>Item.json" (the item tree), as the game's map loader reads them. The asset
// loader finds them under the maps' resource paths ("Prefabs/MapTree/<name>") after the game's own maps.
//
// Nothing is written outside the folder: every name is checked (MapName) before it becomes a file name.
// Every change goes to the engine's writer: a save is one group write of the two files, so one cut off at
// any point leaves the map's old pair or its new pair; a rename writes the new pair, then removes the old
// one (cut off between the two, both names are there); a removal takes the terrain file first, so a map
// cut off half removed is no longer listed. Listing and reading count what is in line at the writer as done.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FileWriter.h"
#include "engine/core/Json.h"

namespace eng {
class Engine;
}

class MapFolder {
public:
    static constexpr const char* kName = "Maps";                        ///< the folder in the data folder
    static constexpr const char* kResourcePrefix = "Prefabs/MapTree/";  ///< resource paths of maps

    /// folder: where the maps are; writer: what writes them (nullptr: written at once, on this thread).
    explicit MapFolder(std::filesystem::path folder, eng::FileWriter* writer = nullptr);
    /// The engine's: "Maps" in its data folder, written by its writer, mounted under kResourcePrefix (the
    /// first time) so that the asset loader finds the player's maps.
    static MapFolder of(eng::Engine& engine);

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path terrainFile(const std::string& name) const { return folder_ / (name + ".json"); }
    std::filesystem::path itemFile(const std::string& name) const { return folder_ / (name + "Item.json"); }

    /// The maps of the folder, by name in byte order: every "<name>.json" whose name is a good map name.
    std::vector<std::string> names() const;
    /// Whether map name is in the folder (or will be, once the writes in line have landed).
    bool has(const std::string& name) const;
    /// The text of map name's two files (MapLimits' file size first); false with why (a phrase for the
    /// player) when there is no such map or a file cannot be read.
    bool read(const std::string& name, std::string& terrain, std::string& items, std::string& why) const;

    /// Hands the map's two templates to the writer as one group write. False with why set when the name is
    /// refused (nothing is written); done hears how the write went.
    bool write(const std::string& name, const eng::Json& terrain, const eng::Json& items, std::string& why,
               std::function<void(const eng::WriteOutcome&)> done = {}) const;
    /// Moves map from to the name to (its roots renamed too). False with why when either name is refused,
    /// from is not there, or to is taken.
    bool rename(const std::string& from, const std::string& to, std::string& why,
                std::function<void(const eng::WriteOutcome&)> done = {}) const;
    /// Removes map name's two files. False with why when the name is refused or not there.
    bool remove(const std::string& name, std::string& why,
                std::function<void(const eng::WriteOutcome&)> done = {}) const;

private:
    /// The file's text, the writer's newest first; false when it is not there.
    bool text(const std::filesystem::path& file, std::string& out) const;
    bool there(const std::filesystem::path& file) const;
    void send(eng::WriteRequest request) const;

    std::filesystem::path folder_;
    eng::FileWriter* writer_ = nullptr;
};
