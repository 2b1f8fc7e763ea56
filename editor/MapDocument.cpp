/*
 * Holds the map being edited and carries it between the map files, the live scene and the undo
 * history. Terrain is read back from the scene's pieces when it is saved or snapshotted, while
 * each item keeps its stored entry beside its node, and the entry is what counts. An edit takes a
 * snapshot, changes the scene, then calls record, which pairs the old state with a fresh snapshot.
 * Undo and redo go the other way through apply, which brings the scene to a stored state and
 * records nothing. Operations that fail leave their reason in message_.
 */
#include "editor/MapDocument.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/render/Texture.h"
#include "game/MapCatalogue.h"
#include "level/MapCheck.h"
#include "level/MapLimits.h"
#include "level/MapName.h"
#include "level/MapPiece.h"
#include "level/Terrains.h"

namespace {

constexpr const char* kMud = "泥地";

eng::Json position3(eng::Vec3 p) {
    auto r = [](float v, double unit) { return eng::Json(std::round(static_cast<double>(v) / unit) * unit); };
    return eng::Json::array({r(p.x, 1e-4), r(p.y, 1e-4), r(p.z, 1e-4)});
}

// Reads a position leniently: a missing array gives the origin, and a missing or non-numeric
// component counts as 0, so [3, "x"] gives (3, 0, 0).
eng::Vec3 entryPosition(const eng::Json& entry) {
    const eng::Json* p = entry.get("position");
    if (!p || !p->isArray()) return {};
    float v[3] = {0, 0, 0};
    for (size_t k = 0; k < 3 && k < p->items().size(); ++k)
        if (p->items()[k].isNumber()) v[k] = static_cast<float>(p->items()[k].asNumber());
    return {v[0], v[1], v[2]};
}

void eraseKey(eng::Json& j, std::string_view key) {
    std::erase_if(j.members(), [&](const eng::Json::Member& m) { return m.first == key; });
}

}  // namespace

MapDocument::MapDocument(SceneEditor& editor, MapFolder store) : editor_(&editor), store_(std::move(store)) {}

// --- opening and saving ----------------------------------------------------------------------------

bool MapDocument::open(const std::string& name) {
    if (std::string p = MapName::problem(name); !p.empty()) {
        message_ = "地图名不能用：" + p;
        return false;
    }
    // A player's map may come from another player: it is checked before anything of it is built.
    if (!MapCatalogue::isBuiltIn(name) && store_.has(name)) {
        std::string problem = MapCatalogue::read(editor_->engine(), name).problem;
        if (!problem.empty()) {
            message_ = MapCheck::refusal(name, problem);
            eng::log::warning(message_);
            return false;
        }
    }
    SceneEditor& e = *editor_;
    eng::Assets& assets = e.engine().assets();
    std::string path = std::string(MapFolder::kResourcePrefix) + name;
    std::shared_ptr<eng::Template> terrain, items;
    // A file that does not exist is fine and leaves the pointer null, which later gives a flat row
    // or an empty item tree. A file that exists but does not load stops the opening here, with the
    // old map still in place.
    if (assets.resolve(path, {".json"}) && !(terrain = assets.load<eng::Template>(path))) {
        message_ = "地图「" + name + "」读不出来（见日志），没有打开。";
        return false;
    }
    if (assets.resolve(path + "Item", {".json"}) && !(items = assets.load<eng::Template>(path + "Item"))) {
        message_ = "地图「" + name + "」的物品读不出来（见日志），没有打开。";
        return false;
    }

    // Both trees are built before the old map goes: a map that fails to build leaves the editor as it was
    // (and is never replaced by a flat row that a save would write over it).
    eng::Node* terrainTree = terrain ? terrain->instantiate(e.scene(), &e.node()) : nullptr;
    eng::Node* itemTree = items ? items->instantiate(e.scene(), &e.node()) : nullptr;
    if ((terrain && !terrainTree) || (items && !itemTree)) {
        // One tree may have been built although the other failed, so whichever exists is removed
        // again.
        for (eng::Node* n : {terrainTree, itemTree})
            if (n) destroyNow(n);
        message_ = "地图「" + name + "」建不起来（见日志），没有打开。";
        return false;
    }
    // The old map must go before the new trees are adopted: closeMap clears the editor's row and
    // destroys whatever ItemTree points to, which would otherwise be the new map.
    closeMap();
    adoptTerrain(terrainTree);
    // The items template is still read here for its entries, so it may be released only
    // afterwards.
    adoptItems(name, items.get(), itemTree);
    terrain.reset();
    items.reset();
    assets.unloadUnused();  // a later load of the map reads the files again

    name_ = name;
    // Only a starting point for new names; uniqueName still steps over letters already in use.
    serial_ = items_.size();
    // Taken after both adoptions, since adopting may itself create the flat row that belongs to
    // the opened state.
    saved_ = snapshot();
    message_ =
        assets.resolve(path, {".json"}) ? "已打开「" + name + "」。" : "新地图「" + name + "」：300 块平地。";
    return true;
}

void MapDocument::close() {
    closeMap();
    name_.clear();
    saved_ = snapshot();
    saveFailed_ = false;
}

void MapDocument::closeMap() {
    SceneEditor& e = *editor_;
    // Ends a stroke still going on in the editor itself. It does not go through brush, so no step
    // is recorded for a map that is closing.
    if (strokeBefore_) e.burshTerrainEditor({0, 0}, 0, 0, 2);
    strokeBefore_.reset();
    e.clearScene();
    for (Item& it : items_)
        if (it.node) destroyNow(it.node.get());
    items_.clear();
    if (e.ItemTree) destroyNow(e.ItemTree.get());
    e.ItemTree = nullptr;
    history_.clear();
}

void MapDocument::adoptTerrain(eng::Node* terrainTree) {
    SceneEditor& e = *editor_;
    if (terrainTree) {
        // The tag and TerrainTree are set before inputTerrain, which is to take the row in from
        // this tree.
        terrainTree->setTag("EditorOnly");
        e.TerrainTree = terrainTree;
    }
    e.inputTerrain();
    for (int i = 0; i < SceneEditor::kBlocks; ++i)
        if (Terrains* t = e.block(i)) t->UpdataCollider();
    // With no terrain tree, or one that gave no row, the map starts from a newly created row.
    if (!e.hasRow()) e.createScene();
}

// Pairs each built node with the entry it came from, so that a save writes the entries back as
// they were. A non-null itemTree needs a non-null items, whose JSON is read. Without a tree an
// empty one is created under the editor's node.
void MapDocument::adoptItems(const std::string& name, const eng::Template* items, eng::Node* itemTree) {
    SceneEditor& e = *editor_;
    itemRootJson_ = eng::Json::object();
    if (itemTree) {
        itemRootJson_ = items->json();
        const eng::Json* kids = itemRootJson_.get("children");
        std::vector<eng::Json> entries = kids && kids->isArray() ? kids->items() : std::vector<eng::Json>{};
        // The root's other keys are kept for itemJson, which puts a fresh children list back in.
        eraseKey(itemRootJson_, "children");
        const std::vector<eng::Node*>& built = itemTree->children();
        bool matches = entries.size() == built.size();
        if (!matches)
            eng::log::warning("Map \"" + name + "\": the item tree built " + std::to_string(built.size()) +
                              " objects from " + std::to_string(entries.size()) +
                              " entries; saving them as built");
        // Entries and nodes are matched by index alone, which holds only while their counts agree.
        // With 5 entries and 4 nodes a pairing could give a node its neighbour's entry, so all the
        // entries are then made from the nodes instead.
        for (size_t k = 0; k < built.size(); ++k)
            items_.push_back({matches ? entries[k] : eng::saveTemplate(*built[k]), built[k]});
    } else {
        itemTree = e.scene().createNode(name + "Item", &e.node());
    }
    e.ItemTree = itemTree;
    e.inputTerrain();  // marks the item tree as the editor's
}

bool MapDocument::create(const std::string& name, MapProfile::Kind profile, uint64_t seed) {
    if (std::string p = MapName::problem(name); !p.empty()) {
        message_ = "地图名不能用：" + p;
        return false;
    }
    if (MapCatalogue::isBuiltIn(name) || store_.has(name)) {
        message_ = "已经有叫「" + name + "」的地图了：换一个名字。";
        return false;
    }
    std::string why;
    if (!store_.write(name, MapProfile::terrain(name, profile, seed), MapProfile::noItems(name), why)) {
        message_ = "没有创建：" + why;
        return false;
    }
    // The asset loader reads the new files as they are being written.
    if (!open(name)) return false;
    message_ = "新地图「" + name + "」已创建。";
    return true;
}

bool MapDocument::builtIn() const {
    return MapCatalogue::isBuiltIn(name_);
}

bool MapDocument::taken(const std::string& name) const {
    // The open map's own name does not count as taken, so saving it under that name is no clash.
    return name != name_ && (MapCatalogue::isBuiltIn(name) || store_.has(name));
}

bool MapDocument::save() {
    return saveAs(name_, true);
}

bool MapDocument::saveAs(const std::string& name, bool overwrite) {
    if (std::string p = MapName::problem(name); !p.empty()) {
        message_ = "没有保存：地图名不能用：" + p;
        return false;
    }
    if (MapCatalogue::isBuiltIn(name)) {
        message_ = "没有保存：内置地图「" + name + "」不能被覆盖，请另存为一个新名字。";
        return false;
    }
    if (!overwrite && taken(name)) {
        message_ = "没有保存：已经有叫「" + name + "」的地图了。";
        return false;
    }
    SceneEditor& e = *editor_;
    if (!e.hasRow()) {
        message_ = "没有保存：没有地形（用「新建地形」做一排）。";
        return false;
    }
    std::string previous = name_;
    // terrainJson and itemJson write name_ into their output, so the new name is set before they
    // run. Each failure below must put the previous one back.
    name_ = name;
    eng::Json terrain = terrainJson(), items = itemJson();
    // The editor writes no map the game would refuse.
    if (std::string problem = MapCheck::problem(terrain, items); !problem.empty()) {
        name_ = previous;
        message_ = "没有保存：" + problem + "。";
        return false;
    }
    std::string why;
    // The callback may run after this document is gone. It carries a weak pointer to alive_ and
    // touches the document only while that has not expired.
    std::weak_ptr<int> alive = alive_;
    auto landed = [this, alive, name, previous](const eng::WriteOutcome& o) {
        if (!alive.expired()) saveLanded(name, previous, o);
    };
    if (!store_.write(name, terrain, items, why, landed)) {
        name_ = previous;
        message_ = "没有保存：" + why + "。你的修改还在编辑器里。";
        eng::log::warning("Map \"" + name + "\" not saved: " + why);
        return false;
    }
    // The saved state is the one handed to the writer, so edits made while the write is still
    // going on differ from it.
    saved_ = snapshot();
    saveFailed_ = false;
    message_ = "正在保存「" + name + "」…";
    e.engine().assets().unloadUnused();
    return true;
}

void MapDocument::saveLanded(const std::string& name, const std::string& previous,
                             const eng::WriteOutcome& o) {
    if (o.ok) {
        saveFailed_ = false;
        message_ = "已保存「" + name + "」（" + store_.folder().string() + "）。";
        return;
    }
    saveFailed_ = true;
    // The name goes back only if the document still bears the one that failed. After a failed save
    // of "a" as "b" it is "a" again, but if "c" was opened meanwhile it stays "c".
    if (name_ == name) name_ = previous;
    message_ = "没有保存：" + o.error + "。你的修改还在编辑器里。";  // the writer logged it
}

eng::Json MapDocument::terrainJson() const {
    SceneEditor& e = *editor_;
    eng::Json pieces = eng::Json::array();
    for (int i = 0; i < SceneEditor::kBlocks; ++i) {
        Terrains* t = e.block(i);
        // A gap in the row is left out, and the index i given to each entry keeps the pieces after
        // it in their places.
        if (!t) continue;
        auto pts = t->points();
        std::array<float, 5> heights{};
        for (size_t k = 0; k < 5; ++k) heights[k] = pts[k].y;
        pieces.push(MapPiece::entry(i, heights, isMud(i), t->Scale));
    }
    return eng::Json::object({{"name", name_}, {"children", std::move(pieces)}});
}

eng::Json MapDocument::itemJson() const {
    eng::Json j = itemRootJson_;
    j["name"] = name_ + "Item";
    eng::Json kids = eng::Json::array();
    // The stored entries are written, not the live nodes, so an edit that moves a node must change
    // its entry too.
    for (const Item& it : items_) kids.push(it.entry);
    j["children"] = std::move(kids);
    return j;
}

// --- the brush and the row ---------------------------------------------------------------------------

void MapDocument::brush(eng::Vec2 pos, float size, float strength, int state) {
    // State 0 begins a stroke, 1 continues it and 2 ends it. The snapshot comes before the editor
    // sees the first call, so the whole drag becomes one undo step.
    if (state == 0) strokeBefore_ = snapshot();
    editor_->burshTerrainEditor(pos, size, strength, state);
    if (state == 1) keepInReach();
    if (state == 2 && strokeBefore_) {
        record("stroke", std::move(*strokeBefore_));
        strokeBefore_.reset();
    }
}

void MapDocument::keepInReach() {
    // The ground stays within the heights a map may have: a drag past them stops at the edge.
    for (const SetDataInfo& p : editor_->picked()) {
        Terrains* t = editor_->block(p.fatherNumber);
        if (!t) continue;
        float h = t->GetPoint(p.number).y;
        float kept = std::clamp(h, MapLimits::kMinHeight, MapLimits::kMaxHeight);
        // AdjustPoint is given a difference, not a height: a point 0.5 above the maximum is moved
        // by -0.5.
        if (kept != h) t->AdjustPoint(p.number, kept - h);
    }
}

void MapDocument::createRow() {
    EditState before = snapshot();
    editor_->createScene();
    record("create row", std::move(before));
}

void MapDocument::adoptRow() {
    EditState before = snapshot();
    editor_->inputTerrain();
    record("adopt row", std::move(before));
}

void MapDocument::clearRow() {
    EditState before = snapshot();
    editor_->clearScene();
    record("clear row", std::move(before));
}

int MapDocument::pieceAt(float x) {
    // kFirstX is the middle of piece 0, so half a width is added before dividing: x = kFirstX
    // gives 0.5, which floors to 0, and piece 1 begins half a width further on.
    float i =
        std::floor((x - SceneEditor::kFirstX + SceneEditor::kBlockWidth / 2) / SceneEditor::kBlockWidth);
    // Tested while still a float, because converting a value outside int's range is undefined.
    // Written as a negation, the test also turns NaN away.
    if (!(i >= 0 && i < SceneEditor::kBlocks)) return -1;
    return static_cast<int>(i);
}

float MapDocument::groundAt(float x) const {
    int i = pieceAt(x);
    Terrains* t = i >= 0 ? editor_->block(i) : nullptr;
    // Off the row or over a gap the ground counts as 0, so an item placed there stands at its lift
    // alone.
    if (!t) return 0;
    return t->getPosFunctions({x, 0}).y + t->node().position().y;
}

bool MapDocument::isMud(int piece) const {
    Terrains* t = editor_->block(piece);
    auto* edge = t ? t->node().getComponent<eng::EdgeCollider2D>() : nullptr;
    // The collider's material decides what is mud, not the texture; a missing piece or collider
    // counts as grass.
    return edge && edge->material() && edge->material()->name() == kMud;
}

void MapDocument::setMud(int piece, bool mud) {
    Terrains* t = editor_->block(piece);
    if (!t || isMud(piece) == mud) return;
    EditState before = snapshot();
    paintMud(*t, mud);
    record(mud ? "mud ground" : "grass ground", std::move(before));
}

void MapDocument::paintMud(Terrains& t, bool mud) {
    eng::Assets& assets = editor_->engine().assets();
    // The ground kind sits on the edge collider, so a piece without one is updated first, to have
    // something to set the material on.
    if (!t.node().getComponent<eng::EdgeCollider2D>()) t.UpdataCollider();
    if (auto* edge = t.node().getComponent<eng::EdgeCollider2D>())
        edge->setMaterial(assets.load<eng::PhysicsMaterial2D>(mud ? "Physics/泥地" : "Physics/草地"));
    auto texture = assets.load<eng::Texture>(mud ? "texture2D/terrain/mud01" : "texture2D/terrain/grid11");
    if (texture) texture->setWrapMode(eng::WrapMode::Repeat);
    t.texture2DC = texture;
    t.UpdataCollider();
}

// --- items --------------------------------------------------------------------------------------------

eng::Node* MapDocument::itemRoot() {
    SceneEditor& e = *editor_;
    if (!e.ItemTree) {
        eng::Node* root = e.scene().createNode(name_ + "Item", &e.node());
        root->setTag("EditorOnly");
        e.ItemTree = root;
    }
    return e.ItemTree.get();
}

std::string MapDocument::uniqueName(const std::string& prefix) const {
    // With serial_ at 3 and prefix "fence" the first try is "fence_d", then "fence_e" if that is
    // used. The search ends because the items are finite in number.
    for (size_t n = serial_;; ++n) {
        std::string name = prefix + "_" + ItemPalette::serial(n);
        bool used = std::any_of(items_.begin(), items_.end(), [&](const Item& it) {
            const eng::Json* nj = it.entry.get("name");
            return nj && nj->isString() && nj->asString() == name;
        });
        if (!used) return name;
    }
}

eng::Node* MapDocument::buildItem(const eng::Json& entry) {
    eng::Scene& scene = editor_->scene();
    eng::Json sceneJson = eng::Json::object({{"objects", eng::Json::array({entry})}});
    if (!eng::loadSceneFile(scene, sceneJson, "editor item")) return nullptr;
    // The entry is loaded as a scene of one object, which arrives as the last root. It is picked
    // up at once, before anything else can add a root, and moved under the item tree.
    eng::Node* n = scene.roots().back();
    n->setParent(itemRoot(), false);
    return n;
}

int MapDocument::placeItem(const ItemPalette::Kind& kind, float x) {
    // Mud is a kind of ground, not an object, and is set through setMud.
    if (kind.mud || !std::isfinite(x)) return -1;
    if (items_.size() >= MapLimits::kMaxItems) {  // the game would refuse the map
        message_ = "一张地图最多放 " + std::to_string(MapLimits::kMaxItems) + " 个物品：这张已经满了。";
        return -1;
    }
    EditState before = snapshot();
    std::string name = uniqueName(kind.prefix);
    eng::Json entry = ItemPalette::entry(kind, name, x, groundAt(x) + kind.lift);
    eng::Node* n = buildItem(entry);
    if (!n) {
        message_ = "放不下「" + kind.label + "」（见日志）。";
        return -1;
    }
    // Counted only once the item has been built, so a failed placement uses up no letters.
    ++serial_;
    items_.push_back({std::move(entry), n});
    record("place " + kind.label, std::move(before));
    return static_cast<int>(items_.size()) - 1;
}

void MapDocument::moveItem(int i, float x, bool recordStep) {
    if (i < 0 || static_cast<size_t>(i) >= items_.size() || !std::isfinite(x)) return;
    // Without recordStep the move leaves no undo step, and the cost of a full snapshot is spared.
    EditState before = recordStep ? snapshot() : EditState{};
    Item& it = items_[static_cast<size_t>(i)];
    eng::Vec3 p = entryPosition(it.entry);
    // The height above the ground is kept, not the height itself: an item at 3.3 over ground at 2
    // has lift 1.3, and over ground at 0.5 it comes to 1.8.
    float lift = p.y - groundAt(p.x);
    eng::Vec3 to{x, groundAt(x) + lift, p.z};
    it.entry["position"] = position3(to);
    // Read back from the entry, so the node stands at the rounded position that a save will write.
    if (it.node) it.node->setLocalPosition(entryPosition(it.entry));
    if (recordStep) record("move item", std::move(before));
}

void MapDocument::deleteItem(int i) {
    if (i < 0 || static_cast<size_t>(i) >= items_.size()) return;
    EditState before = snapshot();
    if (eng::Node* n = items_[static_cast<size_t>(i)].node.get()) destroyNow(n);
    // Items after i move down by one, so indexes a caller held for them no longer fit.
    items_.erase(items_.begin() + i);
    record("delete item", std::move(before));
}

int MapDocument::itemNear(eng::Vec2 p, float radius) const {
    int best = -1;
    float bestD = radius;
    for (size_t k = 0; k < items_.size(); ++k) {
        eng::Vec3 q = entryPosition(items_[k].entry);
        float d = distance(p, eng::Vec2{q.x, q.y});
        // The search starts at the radius, so an item exactly that far away still counts. On a tie
        // the later item wins: items 0 and 1 both at 0.4 give 1.
        if (d <= bestD) {
            bestD = d;
            best = static_cast<int>(k);
        }
    }
    return best;
}

// --- history ------------------------------------------------------------------------------------------

EditState MapDocument::snapshot() const {
    EditState s;
    SceneEditor& e = *editor_;
    s.row = e.hasRow();
    if (s.row) {
        // Each piece number gets a slot, and a gap keeps the default with present false. Without a
        // row the list stays empty.
        s.pieces.resize(SceneEditor::kBlocks);
        for (int i = 0; i < SceneEditor::kBlocks; ++i) {
            Terrains* t = e.block(i);
            if (!t) continue;
            EditState::Piece& p = s.pieces[static_cast<size_t>(i)];
            p.present = true;
            auto pts = t->points();
            for (size_t k = 0; k < 5; ++k) p.heights[k] = pts[k].y;
            p.mud = isMud(i);
        }
    }
    s.items.reserve(items_.size());
    for (const Item& it : items_) s.items.push_back(it.entry);
    return s;
}

void MapDocument::record(const std::string& what, EditState before) {
    // The state after the edit is read here, so the change must be complete before this call. If
    // nothing changed, push drops the step.
    history_.push(what, std::move(before), snapshot());
}

bool MapDocument::undo() {
    // The ended stroke is recorded first, so if it changed anything it is the step taken back.
    if (strokeBefore_) brush({0, 0}, 0, 0, 2);  // a stroke going on ends first
    const EditState* s = history_.undo();
    if (!s) return false;
    // Copied because the pointer leads into the history's own storage.
    EditState target = *s;
    apply(target);
    message_ = "已撤销。";
    return true;
}

bool MapDocument::redo() {
    // If this stroke changed anything, recording it drops the undone steps, and there is nothing
    // left to redo.
    if (strokeBefore_) brush({0, 0}, 0, 0, 2);
    const EditState* s = history_.redo();
    if (!s) return false;
    EditState target = *s;
    apply(target);
    message_ = "已重做。";
    return true;
}

void MapDocument::destroyNow(eng::Node* n) {
    // Detached first, so the old parent no longer lists the node when it is destroyed.
    n->setParent(nullptr, true);
    n->scene().destroyImmediate(n);
}

eng::Node* MapDocument::makePiece(int i) {
    SceneEditor& e = *editor_;
    if (!e.terrainPrefab || !e.TerrainTree) return nullptr;
    eng::Node* piece = e.terrainPrefab->instantiate(e.scene());
    if (!piece) return nullptr;
    // The same spacing that pieceAt reverses: the middle of piece i lies i widths from kFirstX.
    piece->setPosition({SceneEditor::kFirstX + SceneEditor::kBlockWidth * static_cast<float>(i), 0, 0});
    piece->setParent(e.TerrainTree.get(), true);
    if (auto* t = piece->getComponent<Terrains>()) t->Scale = i == 0 ? eng::Vec2{1, 1} : eng::Vec2{2, 1};
    piece->setName("terrain_" + std::to_string(i));
    return piece;
}

// Changes only what differs from s, in an order that matters: first the row, then which pieces
// exist, then their shape and ground, and the items last. It must not call record, or an undo
// would add a step of its own.
void MapDocument::apply(const EditState& s) {
    SceneEditor& e = *editor_;
    if (!s.row) {
        if (e.hasRow()) e.clearScene();
    } else {
        if (!e.hasRow()) e.createScene();
        bool reshaped = false;
        for (int i = 0; i < SceneEditor::kBlocks && static_cast<size_t>(i) < s.pieces.size(); ++i) {
            bool want = s.pieces[static_cast<size_t>(i)].present;
            Terrains* t = e.block(i);
            if (want && !t) reshaped |= makePiece(i) != nullptr;
            if (!want && t) {
                destroyNow(&t->node());
                reshaped = true;
            }
        }
        // Pieces were added or removed, so the editor takes the row in again before the next loop
        // asks block(i) for them.
        if (reshaped) e.inputTerrain();
        for (int i = 0; i < SceneEditor::kBlocks && static_cast<size_t>(i) < s.pieces.size(); ++i) {
            const EditState::Piece& p = s.pieces[static_cast<size_t>(i)];
            Terrains* t = e.block(i);
            if (!p.present || !t) continue;
            auto pts = t->points();
            bool moved = false;
            // Exact comparison is enough, as the stored heights were copied from these points.
            // Untouched pieces match and are spared a collider update.
            for (size_t k = 0; k < 5; ++k) moved |= pts[k].y != p.heights[k];
            if (moved) {
                t->setPoint(p.heights[0], p.heights[1], p.heights[2], p.heights[3], p.heights[4]);
                t->UpdataCollider();
            }
            if (isMud(i) != p.mud) paintMud(*t, p.mud);
        }
    }
    std::vector<eng::Json> now;
    for (const Item& it : items_) now.push_back(it.entry);
    // A single differing entry rebuilds the whole list, so node pointers and item indexes held
    // from before may no longer fit.
    if (now != s.items) rebuildItems(s.items);
}

void MapDocument::rebuildItems(const std::vector<eng::Json>& entries) {
    for (Item& it : items_)
        if (it.node) destroyNow(it.node.get());
    items_.clear();
    // An entry that fails to build is kept with a null node, so it is still saved and the order
    // holds. This is why the node is checked before it is used.
    for (const eng::Json& entry : entries) items_.push_back({entry, buildItem(entry)});
}
