/*
 * Builds, streams and removes the course, in one of two ways chosen by GameData::Type. A
 * steeplechase map is loaded by the coroutine loadMap, which checks the files, builds two node
 * trees and then prepares one terrain piece per frame. Otherwise generateRally fills the block
 * list at once, and nine pooled pieces are moved along that list as PlayCharset advances.
 * initFunction has to run first, because it creates the pool and the textures;
 * adoptCharsetSetScene then lays the pool out, and physicsStep keeps it in place.
 */
#include "level/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Slider.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/EndFlag.h"
#include "level/MapCheck.h"
#include "level/MapFolder.h"
#include "level/MapLimits.h"
#include "level/MapName.h"
#include "level/RallyCourse.h"
#include "level/Terrains.h"
#include "level/terrainBlock.h"

DR_COMPONENT(scene);

namespace {

constexpr const char* kNoBar = "progressBar 未绑定，请在 Inspector 中拖入进度条对象！";
constexpr const char* kNoSlider = "progressBar 上未找到 Slider 组件！";
constexpr int kLastWindowStart = scene::kBlocks - scene::kPool;  // 291: the window's last nine blocks
constexpr int kSearchSteps = 4096;                               // spawn search: steps left before giving up

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop forever.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

}  // namespace

void scene::initFunction() {
    eng::Engine& e = engine();
    // An override wins and is capped, so 1.5 becomes 1. Without one, a sceneFluctua of exactly 0
    // means "draw one"; the drawn value is stored, so a second set-up normally keeps it.
    if (roughnessOverride >= 0)
        sceneFluctua = std::clamp(roughnessOverride, 0.0f, 1.0f);
    else if (sceneFluctua == 0)
        sceneFluctua = e.random().range(0.0f, 1.0f);
    for (auto& piece : terrain)  // set up twice: the first pool goes
        if (eng::Node* n = piece.get()) node().scene().destroy(n);
    terrain = {};
    // Both lists get one slot per block, empty until a rally is generated; the streaming code
    // indexes them by block number and tests the slot for null.
    blocks.assign(kBlocks, nullptr);
    items.assign(kBlocks, nullptr);
    terrPrefab = e.assets().load<eng::Template>("Prefabs/terrainPrefab/terrain");
    texture2DA = e.assets().load<eng::Texture>("Prefabs/texture/terrain/grass01");
    texture2DB = e.assets().load<eng::Texture>("texture2D/terrain/grid11");
    if (texture2DB) texture2DB->setWrapMode(eng::WrapMode::Repeat);
    LastUpdataPos = {0, 0};
    if (!terrPrefab) return;  // the loader has logged the missing template
    for (int i = 0; i < kPool; ++i) {
        eng::Node* piece = terrPrefab->instantiate(node().scene(), &node());
        if (!piece) break;
        terrain[static_cast<size_t>(i)].reset(piece);
        // Pieces stay hidden until adoptCharsetSetScene gives them a block to show.
        piece->setActive(false);
    }
}

void scene::CreatScene() {
    loadError_.clear();
    if (GameData::Type == GameType::Game_Steeplechase) {
        if (!progressBar)
            eng::log::error(kNoBar);
        else if (!progressBar->getComponent<eng::Slider>())
            eng::log::error(kNoSlider);
        // Only a missing bar stops here. With a bar that has no Slider the coroutine still starts,
        // logs the same error and ends before it touches any loading state.
        if (!progressBar) return;
        stopAllCoroutines();  // one loader at a time
        startCoroutine(loadMap());
    } else {
        stopAllCoroutines();  // a map still loading would report itself loaded in the middle of the rally
        loading_ = false;
        generateRally();
    }
}

// Clears loading_ as well as storing the reason, so callers only have to return after it.
void scene::failLoad(const std::string& why) {
    eng::log::error("Prefab 加载失败，请检查资源路径或文件名是否正确！");
    eng::log::error("Map \"" + GameData::MapName + "\" does not load: " + why);
    loadError_ = why;
    loading_ = false;
}

bool scene::buildMap(const eng::AsyncLoad<eng::Template>& terrainLoad,
                     const eng::AsyncLoad<eng::Template>& itemLoad, const std::string& terrainPath,
                     bool playersMap) {
    const std::string itemPath = terrainPath + "Item";
    auto terrainTemplate = terrainLoad.asset(), itemTemplate = itemLoad.asset();
    if (!terrainTemplate || !itemTemplate) {
        failLoad(!terrainTemplate ? terrainPath + ".json: " + terrainLoad.error()
                                  : itemPath + ".json: " + itemLoad.error());
        return false;
    }
    // A player's map may come from another player: nothing of it is built before all of it is checked.
    if (playersMap) {
        if (std::string bad = MapCheck::problem(terrainTemplate->json(), itemTemplate->json());
            !bad.empty()) {
            failLoad(bad);
            return false;
        }
    }
    // Counted on the templates, before anything is instantiated, and for the game's own maps as
    // well as a player's.
    if (std::string tooMany = MapLimits::countProblem(*terrainTemplate, *itemTemplate, engine().assets());
        !tooMany.empty()) {
        failLoad(tooMany);
        return false;
    }
    std::string why;
    eng::Node* terrainTree = terrainTemplate->instantiate(node().scene(), nullptr, &why);
    // The items are built only once the terrain stands, so why holds the reason of the first
    // failure.
    eng::Node* itemTree = terrainTree ? itemTemplate->instantiate(node().scene(), nullptr, &why) : nullptr;
    if (!terrainTree || !itemTree) {
        // A map is kept whole or not at all: terrain whose items failed is removed again.
        // TerrainTree and ItemTree are assigned only after both succeeded.
        if (terrainTree) node().scene().destroy(terrainTree);
        loading_ = false;
        if (engine().cancelRequested()) return false;  // the run is ending: nothing to report
        // The files by their resource paths: the player knows the map, not where the game is installed.
        replaceAll(why, terrainTemplate->file(), terrainPath + ".json");
        replaceAll(why, itemTemplate->file(), itemPath + ".json");
        failLoad(why);
        return false;
    }
    TerrainTree.reset(terrainTree);
    ItemTree.reset(itemTree);
    return true;
}

// Returns nullptr for an index out of range, for a block the map lacks, and for any index before
// the first map load has sized terrainR.
Terrains* scene::mapPiece(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= terrainR.size()) return nullptr;
    return terrainR[static_cast<size_t>(i)].get();
}

// Runs across many frames, so whatever it relies on can vanish at each co_await. That is why the
// progress bar and TerrainTree are tested again after the waits instead of being trusted from the
// start.
eng::Task scene::loadMap() {
    if (!progressBar) {
        eng::log::error(kNoBar);
        co_return;
    }
    eng::Slider* slider = progressBar->getComponent<eng::Slider>();
    if (!slider) {
        eng::log::error(kNoSlider);
        co_return;
    }
    loading_ = true;
    loadError_.clear();
    progressBar->setActive(true);
    slider->value = 0;
    std::string terrainPath = "Prefabs/MapTree/" + GameData::MapName;
    std::string itemPath = terrainPath + "Item";
    eng::log::info("路径" + terrainPath);
    eng::log::info("路径" + itemPath);
    if (std::string badName = MapName::problem(GameData::MapName); !badName.empty()) {
        failLoad(badName);  // a name is never a way to another file
        co_return;
    }
    const MapFolder players = MapFolder::of(engine());  // the player's maps are found after the game's own
    eng::Assets& assets = engine().assets();
    bool playersMap = false;
    for (const std::string* path : {&terrainPath, &itemPath}) {
        auto file = assets.resolve(*path, {".json"});
        // One of the two files lying in the player's folder is enough to have both checked as a
        // player's map.
        playersMap = playersMap || (file && file->parent_path().lexically_normal() == players.folder());
        std::string tooLarge = file ? MapLimits::fileProblem(*file, *path) : "";
        if (!tooLarge.empty()) {
            failLoad(tooLarge);
            co_return;
        }
    }
    auto terrainLoad = assets.loadAsync<eng::Template>(terrainPath);
    auto itemLoad = assets.loadAsync<eng::Template>(itemPath);
    while (!terrainLoad->done() || !itemLoad->done()) {
        // Reading the files fills the first half of the bar: with the terrain at 1 and the items
        // at 0.5, the value is 1.5 * 0.25 = 0.375.
        slider->value = (terrainLoad->progress() + itemLoad->progress()) * 0.5f * 0.5f;
        co_await eng::nextFrame();
        if (!progressBar) {  // the bar went away with its scene objects
            loading_ = false;
            co_return;
        }
    }
    if (!buildMap(*terrainLoad, *itemLoad, terrainPath, playersMap)) co_return;
    TerrainTree->setTag("Untagged");
    ItemTree->setTag("Untagged");
    // Sized on the first load only; later loads overwrite each slot, with null where the new map
    // has no such piece.
    if (terrainR.empty()) terrainR.resize(kBlocks);
    for (size_t i = 0; i < terrainR.size(); ++i) {
        if (!TerrainTree) break;  // cleared while loading
        eng::Node* found = nullptr;
        MotoControl::getChidInMyChildNode("terrain_" + std::to_string(i), TerrainTree.get(), found);
        terrainR[i].reset(found ? found->getComponent<Terrains>() : nullptr);
        // The piece before this one went through the same call a frame earlier, so blendEdge below
        // works on two refreshed pieces.
        if (terrainR[i]) terrainR[i]->UpdataCollider();
        // Mud beside firm ground blends across the boundary: each piece with the one before it.
        if (i > 0 && terrainR[i] && terrainR[i - 1]) Terrains::blendEdge(*terrainR[i - 1], *terrainR[i]);
        // The pieces fill the second half of the bar: i = 0 gives 0.5, i = 150 gives 0.75 and i =
        // 299 about 0.998.
        float value = static_cast<float>(i) / 300.0f * 0.5f + 0.5f;
        if (progressBar) {
            if (auto* s = progressBar->getComponent<eng::Slider>()) s->value = value;
        }
        eng::log::info(eng::format("i:{0},slider.value{1}", i, value));
        // One piece per frame keeps the bar moving; 300 pieces therefore take 300 frames.
        co_await eng::nextFrame();
    }
    loading_ = false;
    // The map was cleared during the loop, so the game must not be told that it is ready.
    if (!TerrainTree) co_return;
    // The state changes before the wait, so the bar stays visible for one more second after the
    // game has been told.
    GameControl::SetGameState(GameState::IN_GAME_LOAD_OK);
    co_await eng::waitSeconds(1.0f);
    if (progressBar) progressBar->setActive(false);
    eng::log::info("Prefab 加载完成！");
}

// Draws from a generator of its own, seeded with courseSeed, so the course depends only on that
// seed and sceneFluctua. A tree whose template fails is left out, but its block is still set.
void scene::generateRally() {
    eng::Random random(courseSeed);
    RallyCourse course = RallyCourse::generate(random, sceneFluctua);
    eng::Assets& assets = engine().assets();
    std::set<std::string> broken;  // tree templates that failed once are not asked for again
    for (int n = 0; n < kBlocks; ++n) {
        size_t i = static_cast<size_t>(n);
        blocks[i] = course.blocks[i];
        const RallyCourse::Tree& t = course.trees[i];
        std::string path = "Prefabs/treePrefab/01/tree_0" + std::to_string(t.kind);
        if (broken.count(path)) continue;
        auto tmpl = assets.load<eng::Template>(path);
        eng::Node* tree = tmpl ? tmpl->instantiate(node().scene(), &node()) : nullptr;
        if (!tree) {
            broken.insert(path);  // the loader has logged the error line naming it
            continue;
        }
        // An earlier tree in this slot goes only once its replacement exists.
        if (items[i]) node().scene().destroy(items[i].get());
        items[i].reset(tree);
        tree->setPosition({t.x, t.y, 0});
    }
    closeCourse();
}

// Needs the block list filled, since the flag and the wall are placed from blocks 298 and 299. An
// earlier end object is removed first, so generating again does not leave two.
void scene::closeCourse() {
    if (courseEnd_) node().scene().destroy(courseEnd_.get());
    courseEnd_.reset();
    auto tmpl = engine().assets().load<eng::Template>("Prefabs/itemPrefab/courseEnd");
    eng::Node* end = tmpl ? tmpl->instantiate(node().scene(), &node()) : nullptr;
    if (!end) return;
    courseEnd_.reset(end);
    // The flag stands on the middle of the last-but-one block, the wall at the course's very end.
    const terrainBlock& flagBlock = *blocks[kBlocks - 2];
    float fx = flagBlock.position.x;
    end->setPosition({fx, flagBlock.getPosFunctions({fx, 0}).y, 0});
    if (eng::Node* wall = end->find("wall")) {
        const terrainBlock& last = *blocks[kBlocks - 1];
        // A block reaches 2 units to either side of its position, so +2 is its right edge, where
        // point5 gives the height.
        wall->setPosition({last.position.x + 2, last.point5.y, 0});
    }
}

// The rally's end object is asked before the loaded map's items; a tree without a flag falls
// through to the next.
std::optional<float> scene::finishX() const {
    for (const eng::Ref<eng::Node>* tree : {&courseEnd_, &ItemTree}) {
        if (!*tree) continue;
        auto flags = (*tree)->getComponentsInChildren<EndFlag>(true);
        if (!flags.empty()) return flags.front()->node().position().x;
    }
    return std::nullopt;
}

// Empties the slots but keeps both lists at their full length, so streaming code can still index
// them and finds null. The nine pooled pieces are not touched and serve the next course.
void scene::clearScene() {
    for (auto& b : blocks) b.reset();
    for (size_t i = items.size(); i-- > 0;) {
        if (eng::Node* n = items[i].get()) {
            n->setParent(nullptr);
            node().scene().destroy(n);
        }
        items[i].reset();
    }
    for (eng::Ref<eng::Node>* tree : {&TerrainTree, &ItemTree, &courseEnd_}) {
        if (eng::Node* n = tree->get()) {
            n->setParent(nullptr);
            node().scene().destroy(n);
        }
        tree->reset();
    }
    // Comes last, after the references to the course have been dropped; assets still held by them
    // would count as used.
    engine().assets().unloadUnused();
}

eng::Vec2 scene::GetColliderPos(eng::Vec2 pos) {
    if (GameData::Type == GameType::Game_Rally) {
        // Blocks are 4 wide and block 0 starts at x = -18: x = 0 gives 18 * 0.25 = 4.5, block 4.
        // The cast cuts toward zero, so b turns negative only from x = -22 down.
        int b = static_cast<int>((pos.x + 16 + 2) * 0.25f);
        if (b < 0) return {0, 0};
        if (b >= kBlocks) {  // past the course: the end point of its last block
            const auto& last = blocks[kBlocks - 1];
            return last ? eng::Vec2{last->position.x + 2, last->point5.y} : eng::Vec2{0, 0};
        }
        const auto& blk = blocks[static_cast<size_t>(b)];
        return blk ? blk->getPosFunctions(pos) : eng::Vec2{0, 0};
    }
    const eng::LayerTable& layers = engine().layers();
    uint32_t objects = layers.mask({"场景物体"});
    uint32_t ground = layers.mask({"地形"});
    auto& physics = node().scene().extension<eng::PhysicsWorld>();
    eng::Vec2 at = pos;
    for (int step = 0; step < kSearchSteps; ++step) {
        // The ray starts 2 above the point and is 10 long, so it finds ground down to 8 below it.
        auto hit = physics.raycast({at.x, at.y + 2}, {0, -1}, 10, objects | ground);
        if (!hit) return {0, 0};
        if (hit->node && MotoControl::IsInLayerMask(*hit->node, objects)) {
            // An object is in the way, so the search moves 1 to the left and goes on from the
            // height of the hit. An object hit at (10, 1) makes the next ray start at (9, 3).
            at = {hit->point.x - 1, hit->point.y};
            continue;
        }
        return hit->point;
    }
    eng::log::warning(eng::format("The spawn search found no ground left of ({0}, {1})", pos.x, pos.y));
    return {0, 0};
}

// Puts the block under x in the middle of the window: x = 20 gives a = 36 and start 5, and blocks
// 5 to 13 surround block 9. Far right, x = 1300 would give 325 and is held at 291. Left of the
// start the result can be negative, down to -4, which callers must handle.
int scene::windowStart(float x) {
    int a = static_cast<int>(std::fabs(x + 16));
    return std::min((a - 16) / 4, kLastWindowStart);
}

Terrains* scene::pieceTerrains(size_t j) {
    eng::Node* n = terrain[j].get();
    if (!n) return nullptr;
    Terrains* t = pieceTerrains_[j].get();
    // The cached entry counts only while it belongs to the node now in this slot; after
    // initFunction has replaced the pool, the component is looked up anew.
    if (!t || &t->node() != n) {
        t = n->getComponent<Terrains>();
        pieceTerrains_[j].reset(t);
    }
    return t;
}

// Does nothing for an empty slot or a block outside the course, and never changes whether the
// piece is active; that is left to the caller.
void scene::showBlock(int piece, int blockIndex) {
    eng::Node* n = terrain[static_cast<size_t>(piece)].get();
    if (!n || blockIndex < 0 || blockIndex >= kBlocks) return;
    const auto& blk = blocks[static_cast<size_t>(blockIndex)];
    auto* t = pieceTerrains(static_cast<size_t>(piece));
    if (!blk || !t) return;
    t->setData(*blk, texture2DA, texture2DB, nullptr);
}

void scene::adoptCharsetSetScene() {
    if (GameData::Type != GameType::Game_Rally || !PlayCharset) return;
    int b = windowStart(PlayCharset->position().x);
    for (int j = 0; j < kPool; ++j) {
        eng::Node* n = terrain[static_cast<size_t>(j)].get();
        if (!n) continue;
        // Only the lower bound needs a test, because windowStart stops at 291 and 291 + 8 is the
        // last block. At x = -8 the window starts at -2, so pieces 0 and 1 are hidden and piece 2
        // shows block 0.
        if (b + j >= 0 && blocks[static_cast<size_t>(b + j)]) {
            showBlock(j, b + j);
            n->setActive(true);
        } else {
            n->setActive(false);
        }
    }
}

void scene::updataScene(bool) {
    if (GameControl::GetState() != GameState::IN_GAME || GameData::Type != GameType::Game_Rally) return;
    if (!PlayCharset) return;
    float x = PlayCharset->position().x;
    int a = static_cast<int>(std::fabs(x + 16));
    // From just above x = -36 to just below 4 the pool stays as it was laid out, so the first
    // window moved to here starts at block 1.
    if (a - 16 < 4) return;
    int first = windowStart(x);
    int need = first + kPool - 1;
    Terrains* head = pieceTerrains(0);
    Terrains* tail = pieceTerrains(static_cast<size_t>(kPool - 1));
    if (!head || !tail) return;
    // The shown blocks already cover the window. At x = 20 the window is 5 to 13; a pool still
    // ending at 12 fails the test and moves on.
    if (tail->Number >= need && first >= head->Number) return;
    if (slidePool(first)) return;
    // Reached when the bike has jumped more than one block or the pool is not in order: all nine
    // pieces get new blocks.
    for (int j = 0; j < kPool; ++j) showBlock(j, first + j);
}

bool scene::slidePool(int first) {
    // Eight of the nine blocks stay where they are in the world; only one piece needs another block. The
    // pieces are alike, so the one that leaves the window at one end is handed the block that enters it at
    // the other, and the pool slides along: piece j still shows block first + j. Only a window of active
    // pieces showing consecutive blocks may slide (a pool reset hides pieces that then stay hidden).
    const int shown = pieceTerrains(0)->Number;
    if (first != shown + 1 && first != shown - 1) return false;
    // With 5 shown, moving to 6 brings in block 14 at the right end, and moving to 4 brings in
    // block 4 at the left.
    const int entering = first > shown ? first + kPool - 1 : first;
    if (entering < 0 || entering >= kBlocks || !blocks[static_cast<size_t>(entering)]) return false;
    for (int j = 0; j < kPool; ++j) {
        const Terrains* t = pieceTerrains(static_cast<size_t>(j));
        const eng::Node* n = terrain[static_cast<size_t>(j)].get();
        if (!t || !n->activeSelf() || t->Number != shown + j) return false;
    }
    // The arrays have ten slots but the pool uses nine, so the rotation ends at kPool; rotating
    // the whole array would bring the empty tenth slot into the window.
    const auto end = static_cast<std::ptrdiff_t>(kPool);
    if (first > shown) {
        std::rotate(terrain.begin(), terrain.begin() + 1, terrain.begin() + end);
        // Turned together with terrain, so each cached Terrains stays in the slot of its own node.
        std::rotate(pieceTerrains_.begin(), pieceTerrains_.begin() + 1, pieceTerrains_.begin() + end);
        // After the rotation the last slot holds the piece that dropped out on the left, and only
        // this one needs new data.
        showBlock(kPool - 1, first + kPool - 1);
    } else {
        std::rotate(terrain.begin(), terrain.begin() + end - 1, terrain.begin() + end);
        std::rotate(pieceTerrains_.begin(), pieceTerrains_.begin() + end - 1, pieceTerrains_.begin() + end);
        showBlock(0, first);
    }
    return true;
}

void scene::physicsStep() {
    if (PlayCharset) updataScene(true);
}
