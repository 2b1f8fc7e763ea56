/*
 * Keeps the row of terrain pieces in blocks, where the index is the piece's place in the row, and
 * reshapes it by brush strokes. createScene or inputTerrain fills the slots; a stroke then stores
 * piece and point indices with weights, and each drag call looks the pieces up again and moves
 * their points. A missing piece leaves a null slot, so the others keep their index.
 */
#include "level/SceneEditor.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bike/MotoControl.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "level/Terrains.h"

DR_COMPONENT(SceneEditor);

namespace {

constexpr const char* kFull = "setDataInfos 数组已满，丢弃额外数据";
constexpr const char* kEmpty = "setDataInfos 为空，跳过处理";

/// Truncates toward zero, as an int cast would, but keeps far-off or non-finite values inside
/// [lowest, highest] instead of overflowing.
int truncClamped(float v, int lowest, int highest) {
    if (!(v == v)) return lowest;  // NaN
    float t = std::trunc(v);
    // The limits are compared as floats before the cast, so the cast only sees values that fit an
    // int.
    if (t <= static_cast<float>(lowest)) return lowest;
    if (t >= static_cast<float>(highest)) return highest;
    return static_cast<int>(t);
}

}  // namespace

void SceneEditor::update() {
    // Hidden each frame, shown again while the level is edited. Only the end state of the frame is applied:
    // switching 300 pieces off and on again would rebuild every collider each frame for nothing.
    for (eng::Node* tree : {TerrainTree.get(), ItemTree.get()})
        if (tree && tree->activeSelf() != editing) tree->setActive(editing);
}

void SceneEditor::makeBlocks() {
    // A list that is already long enough keeps its old entries, so both callers overwrite every
    // slot.
    if (blocks.size() < static_cast<size_t>(kBlocks)) blocks.assign(kBlocks, nullptr);
}

void SceneEditor::createScene() {
    // An existing row is left alone; clearScene has to run before a new one can be built.
    if (TerrainTree || !terrainPrefab) return;
    eng::Node* tree = scene().createNode("TerrainTree", &node());
    tree->setTag("EditorOnly");
    TerrainTree = tree;
    makeBlocks();
    for (int a = 0; a < kBlocks; ++a) {
        eng::Node* piece = terrainPrefab->instantiate(scene());
        if (!piece) {
            blocks[static_cast<size_t>(a)] = nullptr;  // the loader has said why
            continue;
        }
        auto* t = piece->getComponent<Terrains>();
        blocks[static_cast<size_t>(a)] = t;
        piece->setPosition({kFirstX + kBlockWidth * static_cast<float>(a), 0, 0});
        piece->setParent(tree, true);
        // Scale has to be set before UpdataCollider below, which hands it to the shader.
        if (t) t->Scale = a == 0 ? eng::Vec2{1, 1} : eng::Vec2{2, 1};
        // inputTerrain finds the pieces again by exactly this name.
        piece->setName("terrain_" + std::to_string(a));
        piece->setActive(true);
        if (t) t->UpdataCollider();
    }
}

void SceneEditor::inputTerrain() {
    if (ItemTree) ItemTree->setTag("EditorOnly");
    if (!TerrainTree) return;
    makeBlocks();
    for (int i = 0; i < kBlocks; ++i) {
        eng::Node* found = nullptr;
        MotoControl::getChidInMyChildNode("terrain_" + std::to_string(i), TerrainTree.get(), found);
        blocks[static_cast<size_t>(i)] = found ? found->getComponent<Terrains>() : nullptr;
    }
}

// Removes the pieces first, from the last to the first, then their parent. The list keeps its
// length with null slots, and resetting TerrainTree lets createScene build again.
void SceneEditor::clearScene() {
    for (size_t i = blocks.size(); i-- > 0;) {
        Terrains* t = blocks[i].get();
        if (!t) continue;
        eng::Node* piece = &t->node();
        piece->setParent(nullptr, true);
        scene().destroyImmediate(piece);
        blocks[i] = nullptr;
    }
    if (eng::Node* tree = TerrainTree.get()) {
        tree->setParent(nullptr, true);
        scene().destroyImmediate(tree);
    }
    TerrainTree = nullptr;
}

// A stroke is state 0, any number of state 1 calls, then state 2. The points and weights are fixed
// at state 0, so dragging sideways picks nothing new; only the vertical movement counts.
void SceneEditor::burshTerrainEditor(eng::Vec2 pos, float brushSize, float brushStrength, int state) {
    switch (state) {
        case 0: {
            startPos = lastPos = currPos = pos;
            // Allocated even when nothing gets picked: its existence marks a running stroke, and
            // state 1 warns without it.
            setDataInfos = std::make_unique<std::vector<SetDataInfo>>(kMaxPicked);
            number = 0;
            // A pointer or brush that is not a number picks nothing (its weights would put NaN into the
            // ground, which the physics engine refuses outright).
            if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(brushSize) ||
                !std::isfinite(brushStrength))
                return;
            float r = brushSize * 0.5f;
            // Piece i covers x from 4i - 18 to 4i - 14, so (x + 18) / 4 gives its index. With
            // pos.x = 0 and r = 2, lo is 4 and hi is 5. The clamps differ on purpose: a brush far
            // left of the row gives hi = -1 with lo = 0, one far right gives lo = 300 with hi =
            // 299, and both end at the next test.
            int hi = truncClamped((pos.x + 18 + r) * 0.25f, -1, kBlocks - 1);
            int lo = truncClamped((pos.x + 18 - r) * 0.25f, 0, kBlocks);
            if (lo > hi) return;
            for (int i = lo; i <= hi; ++i) {
                if (static_cast<size_t>(i) >= blocks.size()) break;
                Terrains* t = blocks[static_cast<size_t>(i)].get();
                if (!t) continue;
                float pieceX = t->node().position().x;
                for (int n = 0; n < 5; ++n) {
                    eng::Vec2 p = t->GetPoint(n);
                    eng::Vec2 world{p.x + pieceX, p.y};
                    // The small addition keeps the weight just under full strength: at the centre
                    // with r = 2 it is 0.9995 * brushStrength, at distance 1 it is 0.4995.
                    float d = distance(startPos, world) + 0.001f;
                    // Written as a negated test so that a NaN distance is rejected too. A radius
                    // of zero or less also picks nothing, which keeps the division by r below
                    // valid.
                    if (!(d < r)) continue;
                    if (number >= kMaxPicked) {
                        eng::log::warning(kFull);
                        break;  // on with the next piece
                    }
                    (*setDataInfos)[static_cast<size_t>(number)] =
                        SetDataInfo(i, n, (1 - d / r) * brushStrength);
                    ++number;
                }
            }
            return;
        }
        case 1: {
            if (!setDataInfos) {
                eng::log::warning(kEmpty);
                return;
            }
            if (!std::isfinite(pos.y)) return;  // no such height: the stroke waits for a real one
            currPos = pos;
            if (number <= 0) {
                lastPos = pos;
                return;
            }
            // Movement is measured from the previous call, not from the start of the stroke: going
            // from y = 1 to y = 3 gives dy = 2, and a point of weight 0.5 rises by 1.
            float dy = pos.y - lastPos.y;
            for (int k = 0; k < number; ++k) {
                const SetDataInfo& s = (*setDataInfos)[static_cast<size_t>(k)];
                float move = dy * s.noise;
                // Finite factors can still overflow when multiplied; such a step is dropped for
                // this point alone.
                if (!std::isfinite(move)) continue;
                if (Terrains* t = block(s.fatherNumber)) t->AdjustPoint(s.number, move);
            }
            lastPos = pos;
            return;
        }
        case 2:
            // Ends the stroke; a drag after this only warns until state 0 comes again.
            setDataInfos.reset();
            startPos = lastPos = currPos = {0, 0};
            number = 0;
            return;
        default:
            return;
    }
}

Terrains* SceneEditor::block(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= blocks.size()) return nullptr;
    return blocks[static_cast<size_t>(i)].get();
}

std::vector<SetDataInfo> SceneEditor::picked() const {
    if (!setDataInfos) return {};
    // The vector always has kMaxPicked entries; only the first number of them belong to the
    // stroke.
    return {setDataInfos->begin(), setDataInfos->begin() + number};
}
