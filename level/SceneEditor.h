#pragma once
// The terrain editor of hand-made maps. It builds a row of 300 terrain pieces under "TerrainTree", adopts an
// existing row, deletes it, and reshapes the ground with a round brush: pressing picks the control points
// under the brush, dragging up or down moves them by a weight that falls off linearly from the brush
// centre. The row is the structure the map loader reads from a map's terrain template. The editing tool
// (buttons, pointer handling, saving) drives it from outside.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "level/SetDataInfo.h"

class Terrains;

class SceneEditor : public eng::Component {
public:
    using SetDataInfo = ::SetDataInfo;

    static constexpr int kBlocks = 300;      ///< pieces in a row, indices 0 .. 299
    static constexpr int kMaxPicked = 100;   ///< control points one stroke can pick
    static constexpr float kFirstX = -16;    ///< world x of piece 0's centre; piece i at 4i - 16
    static constexpr float kBlockWidth = 4;  ///< world units per piece

    std::shared_ptr<eng::Template> terrainPrefab;  ///< the terrain piece the row is built from
    eng::Ref<eng::Node> TerrainTree;               ///< the row's parent object
    eng::Ref<eng::Node> ItemTree;                  ///< the map's item tree
    /// Whether the level is being edited (the editing tool sets it). While it is false the game runs, and
    /// both trees stay hidden.
    bool editing = false;

    /// Builds a new row of 300 pieces under a new "TerrainTree" (nothing when one exists or no template).
    void createScene();
    /// Adopts the pieces "terrain_0" .. "terrain_299" found below TerrainTree.
    void inputTerrain();
    /// Deletes the row and its tree at once.
    void clearScene();
    /// One brush call: pos the pointer's world position, brushSize the diameter (world units),
    /// brushStrength the weight at the centre; state 0 begins a stroke, 1 drags it, 2 ends it.
    void burshTerrainEditor(eng::Vec2 pos, float brushSize, float brushStrength, int state);

    void update() override;

    // --- read access for the editing tool and tests --------------------------------------------------
    /// Piece i of the row, or nullptr (no row, index outside 0 .. 299, or a missing piece).
    Terrains* block(int i) const;
    bool hasRow() const { return static_cast<bool>(TerrainTree); }
    /// The points the current stroke has picked (empty between strokes).
    std::vector<SetDataInfo> picked() const;
    bool stroking() const { return static_cast<bool>(setDataInfos); }
    eng::Vec2 strokeStart() const { return startPos; }
    eng::Vec2 strokeLast() const { return lastPos; }
    eng::Vec2 strokeCurrent() const { return currPos; }

    static void describe(eng::Fields<SceneEditor>& f) {
        f("terrainPrefab", &SceneEditor::terrainPrefab);
        f("TerrainTree", &SceneEditor::TerrainTree);
        f("ItemTree", &SceneEditor::ItemTree);
        f("editing", &SceneEditor::editing);
    }

private:
    void makeBlocks();

    std::vector<eng::Ref<Terrains>> blocks;
    eng::Vec2 startPos;                                      // brush position when the stroke began
    eng::Vec2 lastPos;                                       // brush position at the previous brush call
    eng::Vec2 currPos;                                       // brush position at the latest brush call
    int number = 0;                                          // entries of setDataInfos in use
    std::unique_ptr<std::vector<SetDataInfo>> setDataInfos;  // none between strokes
};
