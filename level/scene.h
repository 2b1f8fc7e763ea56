#pragma once
// The level builder of the game scene, on a child of the game controller's object. It keeps a pool of nine
// terrain pieces, builds the course of the chosen mode (a hand-made map loaded step by step with a progress
// bar, or a generated rally course of 300 blocks with a tree on each), answers where the ground is under a
// point for spawns and revives, moves the pooled pieces along the rally course under the bike, and removes
// the course when a game is left.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"

class Terrains;
class terrainBlock;

class scene : public eng::Component {
public:
    static constexpr int kPool = 9;
    static constexpr int kBlocks = 300;

    /// The bike: its world x drives the rally streaming. Set by the game controller.
    eng::Ref<eng::Node> PlayCharset;
    /// The loading bar: an object with a Slider (value 0 .. 1).
    eng::Ref<eng::Node> progressBar;
    /// Roughness of the rally course, 0 .. 1; 0 on the template: drawn at random when set up.
    float sceneFluctua = 0;
    float Heightlevel = 1;
    float Height = 0.17f;
    float over = 0.06f;
    float TexHeight = 0.27f;
    float BlockHeight = 2;
    std::shared_ptr<eng::Template> terrainPrefab;  ///< kept for the scene's sake; the pool uses terrPrefab
    eng::Ref<eng::Node> TerrainTree;               ///< the loaded map's terrain
    eng::Ref<eng::Node> ItemTree;                  ///< the loaded map's items

    /// When 0 .. 1, replaces sceneFluctua at set-up (the game controller hands on the run's --roughness);
    /// negative: unused.
    float roughnessOverride = -1;
    /// The seed of the rally course's own random numbers (its code's seed, CourseCode): the course does not
    /// depend on what else drew from the game's, so the same seed and roughness build it anywhere.
    uint64_t courseSeed = 0;

    /// Prepares the pool of nine pieces and the pool textures. Called once, before anything else.
    void initFunction();
    /// Builds the course of GameData::Type: starts the map loader, or generates the rally course now.
    void CreatScene();
    /// Removes the course: rally blocks and trees, the loaded map's two trees; unloads unused assets.
    void clearScene();
    /// The ground point for a spawn at or below pos.
    eng::Vec2 GetColliderPos(eng::Vec2 pos);
    /// Lays the rally pool out around PlayCharset at once (rally only).
    void adoptCharsetSetScene();
    /// One streaming step of the rally pool (the flag is not read).
    void updataScene(bool direction);

    void physicsStep() override;

    // --- read access for tools and tests -------------------------------------------------------------
    const std::shared_ptr<terrainBlock>& block(int n) const { return blocks.at(static_cast<size_t>(n)); }
    eng::Node* poolPiece(int j) const { return terrain.at(static_cast<size_t>(j)).get(); }
    eng::Node* tree(int n) const { return items.at(static_cast<size_t>(n)).get(); }
    Terrains* mapPiece(int i) const;
    eng::Node* courseEnd() const { return courseEnd_.get(); }
    /// World x of the course's finish flag (the rally's at its end, the loaded map's first one), if the
    /// course has one.
    std::optional<float> finishX() const;
    bool loading() const { return loading_; }
    /// Why the last map load failed, in one line (the file or the count at fault); empty while a load runs
    /// or after one that succeeded.
    const std::string& loadError() const { return loadError_; }

    static void describe(eng::Fields<scene>& f) {
        f("PlayCharset", &scene::PlayCharset);
        f("progressBar", &scene::progressBar);
        f("sceneFluctua", &scene::sceneFluctua);
        f("Heightlevel", &scene::Heightlevel);
        f("Height", &scene::Height);
        f("over", &scene::over);
        f("TexHeight", &scene::TexHeight);
        f("BlockHeight", &scene::BlockHeight);
        f("terrainPrefab", &scene::terrainPrefab);
        f("TerrainTree", &scene::TerrainTree);
        f("ItemTree", &scene::ItemTree);
    }

private:
    eng::Task loadMap();
    /// Checks the map's two loaded templates (against MapLimits; a player's map, from the player's map
    /// folder, against MapCheck too) and builds them into TerrainTree and ItemTree; false when they cannot
    /// be (failLoad has said why, or the run is ending).
    bool buildMap(const eng::AsyncLoad<eng::Template>& terrainLoad,
                  const eng::AsyncLoad<eng::Template>& itemLoad, const std::string& terrainPath,
                  bool playersMap);
    /// Ends a map load that cannot go on: the two error lines, and the reason kept for loadError().
    void failLoad(const std::string& why);
    void generateRally();
    void closeCourse();
    void showBlock(int piece, int blockIndex);
    /// Moves the window by one block to start at first by handing one piece the block that enters it; false
    /// (nothing done) when the window is not nine active pieces on consecutive blocks one block away.
    bool slidePool(int first);
    /// The first block of the streaming window for world x, kept inside the course.
    static int windowStart(float x);
    /// The Terrains of pool piece j (looked up once per piece), or nullptr.
    Terrains* pieceTerrains(size_t j);

    std::array<eng::Ref<eng::Node>, 10> terrain;
    std::vector<eng::Ref<Terrains>> terrainR;
    std::array<eng::Ref<Terrains>, 10> pieceTerrains_;  // the Terrains of each pool piece, once looked up
    std::vector<std::shared_ptr<terrainBlock>> blocks = std::vector<std::shared_ptr<terrainBlock>>(kBlocks);
    std::vector<eng::Ref<eng::Node>> items = std::vector<eng::Ref<eng::Node>>(kBlocks);
    eng::Vec2 LastUpdataPos;
    std::shared_ptr<eng::Texture> texture2DA;
    std::shared_ptr<eng::Texture> texture2DB;
    std::shared_ptr<eng::Texture> texture2DC;
    std::shared_ptr<eng::Template> terrPrefab;
    eng::Ref<eng::Node> courseEnd_;  // the finish flag and the wall that close the rally course
    bool loading_ = false;
    std::string loadError_;
};
