#pragma once
// The map workshop of the editor scene, where the main menu's editor button leads: the list of maps (the
// game's own, which can be opened and saved under a new name, then the player's), and what a player does
// with them: make a new map (a name and a starting ground: flat, rolling, or a random one from a seed), edit
// one, rename or delete one of the player's (deleting asks first), export one as a file to share, and go back
// to the menu. It shows while the terrain editor beside it (TerrainEditorTool) has no map open.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "level/MapProfile.h"

class TerrainEditorTool;

class MapWorkshop : public eng::Component {
public:
    void onStart() override;
    void onGui() override;

    // --- what the panel's buttons do -----------------------------------------------------------------
    /// Opens map name in the editor.
    bool editMap(const std::string& name);
    /// Makes a new map and opens it in the editor.
    bool newMap(const std::string& name, MapProfile::Kind profile, uint64_t seed);
    /// Renames one of the player's maps.
    bool renameMap(const std::string& from, const std::string& to);
    /// Deletes one of the player's maps (the panel asks first).
    bool deleteMap(const std::string& name);
    /// Writes a map as a shared map file in the data folder's exports.
    bool exportMap(const std::string& name);
    /// Back to the menu scene.
    void backToMenu();

    /// The maps in the list, the game's first (read when the workshop opens, shows again or changes a map).
    const std::vector<std::string>& maps() const { return names_; }
    /// The last line for the panel: what was done, or why not.
    const std::string& message() const { return message_; }
    /// Every text the panel shows (for the GUI's font).
    static std::string texts();

    static void describe(eng::Fields<MapWorkshop>&) {}

private:
    void refresh();
    void list();
    void newMapForm();
    void questions();

    eng::Ref<TerrainEditorTool> tool_;
    std::vector<std::string> names_;
    bool shownLast_ = false;  // the workshop was shown in the last frame (not the editor)
    std::string selected_;
    std::string message_;
    char newName_[128] = {};
    char renameTo_[128] = {};
    int profile_ = 1;  // MapProfile::Kind
    int seed_ = 1;
    bool askDelete_ = false;
    bool askRename_ = false;
};
