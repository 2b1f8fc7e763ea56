#pragma once
// The map being edited: the terrain editor's row, the item tree with the entries it is saved from, the
// undo history and the map's name. Every change goes through here, so that each stroke, row operation and
// item edit is one step of the history, and saving writes exactly what is shown.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditHistory.h"
#include "editor/EditState.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "level/ItemPalette.h"
#include "level/MapFolder.h"
#include "level/MapProfile.h"
#include "level/SceneEditor.h"

class Terrains;

class MapDocument {
public:
    struct Item {
        eng::Json entry;           ///< as the item tree stores it; "position" kept up to date
        eng::Ref<eng::Node> node;  ///< the object built from it
    };

    /// editor: the row's editor (its object holds both trees); store: where saves go.
    MapDocument(SceneEditor& editor, MapFolder store);

    // --- opening and saving ------------------------------------------------------------------------
    /// Opens map name: its two templates when they exist (a player's map once it passes MapCheck),
    /// otherwise a new flat row of 300 pieces and no items. False (message() says why, nothing changed)
    /// when the name or the map is refused.
    bool open(const std::string& name);
    /// Makes a new map named name with a starting ground, saves it and opens it; false (message() says why)
    /// when the name is refused or taken.
    bool create(const std::string& name, MapProfile::Kind profile, uint64_t seed = 0);
    /// Hands the map to the engine's writer under its name; false with message() saying why when it is
    /// refused (the work stays as it is): one of the game's own maps is never written over (save it under
    /// a new name), nor a map the game would refuse. The frame goes on while it is written; message() says
    /// so once both files are on the disk, or why they are not (the map then counts as changed again).
    bool save();
    /// Saves under another name, which becomes the map's name (back to the old one if the write fails).
    /// A name another map has is refused unless overwrite.
    bool saveAs(const std::string& name, bool overwrite = false);
    /// The open map is one of the game's own: saving it needs a new name.
    bool builtIn() const;
    /// Another map than the open one has name (the game's own or the player's).
    bool taken(const std::string& name) const;
    const std::string& name() const { return name_; }
    /// Closes the map: its trees go, nothing is saved; name() is empty until another opens.
    void close();
    /// The last line for the panel: what was saved, or why something was refused.
    const std::string& message() const { return message_; }
    /// Puts a line of the tool's on the panel.
    void say(std::string line) { message_ = std::move(line); }
    /// Changes since the last open or save (or the last save failed).
    bool dirty() const { return saveFailed_ || !(saved_ == snapshot()); }
    const MapFolder& store() const { return store_; }

    /// The terrain template as it would be saved.
    eng::Json terrainJson() const;
    /// The item template as it would be saved.
    eng::Json itemJson() const;

    // --- the brush and the row ---------------------------------------------------------------------
    /// One brush call (state 0 begins, 1 drags, 2 ends the stroke); a stroke that moved something is one
    /// step of the history.
    void brush(eng::Vec2 pos, float size, float strength, int state);
    void createRow();
    void adoptRow();
    void clearRow();
    /// Turns piece i to mud or back to grass (one step).
    void setMud(int piece, bool mud);
    bool isMud(int piece) const;
    /// The piece under world x, or -1.
    static int pieceAt(float x);
    /// Ground height at world x (0 where there is no piece).
    float groundAt(float x) const;

    // --- items -------------------------------------------------------------------------------------
    const std::vector<Item>& items() const { return items_; }
    /// Places an item of the kind at x, on the ground; its index, or -1 when it could not be built or the map
    /// already holds MapLimits::kMaxItems (message() says so).
    int placeItem(const ItemPalette::Kind& kind, float x);
    /// Moves item i to x, keeping its height above the ground; record false while a drag goes on (the
    /// caller records the whole drag with record()).
    void moveItem(int i, float x, bool recordStep = true);
    void deleteItem(int i);
    /// The item whose origin lies nearest to p within radius world units, or -1.
    int itemNear(eng::Vec2 p, float radius) const;

    // --- history -----------------------------------------------------------------------------------
    EditState snapshot() const;
    /// Records the change from before to now as one step named what.
    void record(const std::string& what, EditState before);
    bool undo();
    bool redo();
    const EditHistory& history() const { return history_; }

    SceneEditor& editor() const { return *editor_; }

private:
    /// Puts the open map away: a stroke under way ends, the row and the items go, and the history.
    void closeMap();
    /// Makes the built terrain tree (none: a new flat row) the editor's row.
    void adoptTerrain(eng::Node* terrainTree);
    /// Makes the built item tree (none: an empty one named for the map) the editor's, its entries those of
    /// the template (or, where the tree built other objects than it lists, of what was built).
    void adoptItems(const std::string& name, const eng::Template* items, eng::Node* itemTree);
    void apply(const EditState& s);
    /// Brings the points the stroke holds back within the heights a map may have.
    void keepInReach();
    /// How a save of name (asked for when the map was called previous) went.
    void saveLanded(const std::string& name, const std::string& previous, const eng::WriteOutcome& o);
    void rebuildItems(const std::vector<eng::Json>& entries);
    eng::Node* buildItem(const eng::Json& entry);
    eng::Node* makePiece(int i);
    void paintMud(Terrains& t, bool mud);
    void destroyNow(eng::Node* n);
    eng::Node* itemRoot();
    std::string uniqueName(const std::string& prefix) const;

    eng::Ref<SceneEditor> editor_;
    MapFolder store_;
    std::string name_;
    std::string message_;
    std::vector<Item> items_;
    eng::Json itemRootJson_ = eng::Json::object();  // the item template's root, without its children
    EditHistory history_;
    std::optional<EditState> strokeBefore_;
    EditState saved_;
    bool saveFailed_ = false;
    size_t serial_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // a save that lands after the document is gone
                                                             // finds it expired
};
