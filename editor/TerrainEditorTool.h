#pragma once
// The terrain editor's tool in the editor scene: the panel (row operations, brush size and strength, the
// item palette, undo and redo, saving), the pointer (press, drag and release of the left button drive the
// brush's states 0, 1 and 2, or place, move and delete items), pan and zoom over the whole row, the
// overview strip of the row's height profile, and the keys Ctrl+Z, Ctrl+Y, Ctrl+S, F5 (a test ride from
// the pointer) and Esc (back from the ride to the same view and history). It sits beside the
// SceneEditor and opens the run's map to edit (RunContext::editMap; with editDemo a scripted stroke
// for pictures: the pointer presses at the view's centre and drags upward); without one, or once the player
// goes back, the map workshop beside it (MapWorkshop) lets the player pick or make a map.
//
// Saving one of the game's own maps asks for a new name (it is never written over); saving under the name
// of another map asks before it is overwritten; going back with changes not saved asks first.
#include <imgui.h>

#include <memory>
#include <string>

#include "editor/MapDocument.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Camera;
class Input;
}  // namespace eng
class EditorRide;

class TerrainEditorTool : public eng::Component {
public:
    enum class Mode { Brush, Place, Move, Delete, Mud };

    float brushSize = 4;      ///< brush diameter, world units
    float brushStrength = 1;  ///< weight at the brush centre (height per unit of vertical drag)
    float panSpeed = 1.2f;    ///< arrow keys: view heights per second
    float minZoom = 2;        ///< smallest half view height, world units
    float maxZoom = 80;       ///< largest half view height, world units
    Mode mode = Mode::Brush;  ///< what the left button does
    int paletteKind = 0;      ///< ItemPalette::kinds() index placed in Mode::Place

    void onStart() override;
    void update() override;
    void onGui() override;
    void onDestroy() override;

    MapDocument* document() const { return doc_.get(); }
    /// A map is open in the editor (not the workshop).
    bool editing() const { return doc_ && editing_; }
    /// Opens map name for editing; false (document()->message() says why) when it cannot be.
    bool edit(const std::string& name);
    /// Makes a new map from a starting ground and opens it (MapDocument::create).
    bool create(const std::string& name, MapProfile::Kind profile, uint64_t seed = 0);
    /// Closes the open map without saving: back to the workshop.
    void leave();
    /// The panel's save: the map under its name, or the question for a new one for a map of the game's.
    void save();
    /// The panel's save as: asks first when name is another map's.
    void saveAs(const std::string& name);
    /// The panel's back: asks first when there are changes not saved.
    void back();
    /// The panel's export: the map as saved, as a shared map file in the data folder's exports.
    void exportMap();
    /// Every text the panel shows (for the GUI's font): its own and the palette's.
    static std::string texts();
    /// The question the panel asks, if any.
    enum class Ask { None, NewName, Overwrite, Unsaved };
    Ask asking() const { return ask_; }
    /// The pointer's world position this frame.
    eng::Vec2 pointer() const { return pointer_; }
    /// A test ride goes on (F5 started it, Esc ends it).
    bool riding() const;
    EditorRide* ride() const { return ride_.get(); }

    static void describe(eng::Fields<TerrainEditorTool>& f) {
        f("brushSize", &TerrainEditorTool::brushSize);
        f("brushStrength", &TerrainEditorTool::brushStrength);
        f("panSpeed", &TerrainEditorTool::panSpeed);
        f("minZoom", &TerrainEditorTool::minZoom);
        f("maxZoom", &TerrainEditorTool::maxZoom);
        f("paletteKind", &TerrainEditorTool::paletteKind);
    }

private:
    void keys(eng::Input& in);
    void pointerButtons(eng::Input& in, bool overPanel);
    /// Ends a stroke or an item drag that goes on, as one step of the history.
    void finishGesture();
    void view(eng::Input& in, bool overPanel);
    void clampView();
    void demo(eng::Input& in);
    void ridePanel();
    void panel();
    void dialogs();
    void started(const std::string& name);
    void overlay();
    void overview();
    ImVec2 toScreen(eng::Vec2 world) const;  ///< ImGui px (origin top left)

    std::unique_ptr<MapDocument> doc_;
    std::unique_ptr<EditorRide> ride_;
    eng::Ref<eng::Camera> camera_;
    eng::Vec2 pointer_;
    eng::Vec2 lastBrush_;
    bool stroking_ = false;
    int dragItem_ = -1;
    EditState dragBefore_;
    bool panning_ = false;
    int demoFrame_ = 0;
    char saveAs_[128] = {};
    bool editing_ = false;
    Ask ask_ = Ask::None;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // an export that lands after the tool is gone
};
