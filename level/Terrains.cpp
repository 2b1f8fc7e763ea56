/*
 * Holds the shape and look of one terrain piece and passes them on to its edge collider and its
 * sprite renderer. The fields are the source: changing one shows nothing until the collider line
 * is set again and pushShader has run. setData does both with a finished block, UpdataCollider
 * does both after an edit to the points.
 */
#include "level/Terrains.h"

#include "engine/core/Registry.h"
#include "engine/physics/EdgeCollider2D.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "level/terrainBlock.h"

DR_COMPONENT(Terrains);

void Terrains::copyBlock(const terrainBlock& block, std::shared_ptr<eng::Texture> L,
                         std::shared_ptr<eng::Texture> C, std::shared_ptr<eng::Texture> R) {
    Number = block.number;
    // Only x and y come from the block; the piece keeps its own depth.
    eng::Vec3 p = node().position();
    node().setPosition({block.position.x, block.position.y, p.z});
    point1 = block.point1;
    point2 = block.point2;
    point3 = block.point3;
    point4 = block.point4;
    point5 = block.point5;
    texture2DL = std::move(L);
    texture2DC = std::move(C);
    texture2DR = std::move(R);
    point = block.point;
    Scale = block.Scale;
    minHeight = block.minHeight;
    maxHeight = block.maxHeight;
    cacheRenderer();
}

void Terrains::setData(const terrainBlock& block, std::shared_ptr<eng::Texture> L,
                       std::shared_ptr<eng::Texture> C, std::shared_ptr<eng::Texture> R) {
    copyBlock(block, std::move(L), std::move(C), std::move(R));
    // The block's line is used as delivered; it is not computed again from the control points.
    collider().setPoints(*point);
    pushShader();
}

void Terrains::setEditData(const terrainBlock& block, std::shared_ptr<eng::Texture> L,
                           std::shared_ptr<eng::Texture> C, std::shared_ptr<eng::Texture> R) {
    // Takes the data only. The collider keeps its old line until UpdataCollider runs.
    copyBlock(block, std::move(L), std::move(C), std::move(R));
}

void Terrains::UpdataCollider() {
    // Rewrites the collider line from the current control points, so edited heights reach the
    // physics as well as the picture.
    terrainBlock::fillCollider(points(), *point);
    collider().setPoints(*point);
    // Has to precede pushShader, which does nothing without a cached renderer.
    cacheRenderer();
    pushShader();
}

void Terrains::AdjustPoint(int number, float move) {
    eng::Vec2* p[] = {&point1, &point2, &point3, &point4, &point5};
    // A number outside 0 .. 4 moves nothing, yet the collider and shader are still refreshed.
    if (number >= 0 && number < 5) p[number]->y += move;
    UpdataCollider();
}

eng::Vec2 Terrains::GetPoint(int number) const {
    const eng::Vec2* p[] = {&point1, &point2, &point3, &point4, &point5};
    return number >= 0 && number < 5 ? *p[number] : eng::Vec2{};
}

// Sets heights only: the points keep their x, and the caller has to run UpdataCollider for the
// change to show.
void Terrains::setPoint(float p1, float p2, float p3, float p4, float p5) {
    point1.y = p1;
    point2.y = p2;
    point3.y = p3;
    point4.y = p4;
    point5.y = p5;
}

eng::Vec2 Terrains::getPosFunctions(eng::Vec2 pos) const {
    bool ok = false;
    // heightAt takes x relative to the piece's centre: for a piece at x = 8, a pos.x of 9.5
    // becomes 1.5. When it reports no height the result is (0, 0), which a caller cannot tell from
    // a real point there.
    float y = terrainBlock::heightAt(points(), pos.x - node().position().x, ok);
    return ok ? eng::Vec2{pos.x, y} : eng::Vec2{};
}

void Terrains::blendEdge(Terrains& left, Terrains& right) {
    // Blending needs two centre textures that differ. Otherwise both facing edges are cleared, so
    // a repeated call also removes an earlier blend.
    const bool differ = left.texture2DC && right.texture2DC && left.texture2DC != right.texture2DC;
    left.edge_[1] = differ ? right.texture2DC : nullptr;
    right.edge_[0] = differ ? left.texture2DC : nullptr;
    left.cacheRenderer();
    right.cacheRenderer();
    left.pushShader();
    right.pushShader();
}

void Terrains::onStart() {
    cacheRenderer();
    pushShader();
}

void Terrains::cacheRenderer() {
    auto* r = getComponent<eng::SpriteRenderer>();
    spriteRenderer.reset(r);
    material = r ? r->sharedMaterial : nullptr;
}

eng::EdgeCollider2D& Terrains::collider() {
    // Looked up or added on first use, then kept, so callers can rely on getting a collider.
    if (!edgeCollider2D) {
        auto* c = getComponent<eng::EdgeCollider2D>();
        if (!c) c = node().addComponent<eng::EdgeCollider2D>();
        edgeCollider2D.reset(c);
    }
    return *edgeCollider2D;
}

void Terrains::pushShader() {
    if (!spriteRenderer) return;
    // The block is built anew from the fields on each call, so a new shader value has to be added
    // here.
    eng::MaterialPropertyBlock block;
    const eng::Vec2 p[] = {point1, point2, point3, point4, point5};
    static constexpr const char* kNames[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
    for (int i = 0; i < 5; ++i) block.setVector(kNames[i], {p[i].x, p[i].y, 0, 0});
    block.setTexture("_Texture2DUp", texture2DL);
    block.setTexture("_Texture2DCenter", texture2DC);
    block.setVector("_Texture2DCenter_ST", {Scale.x, Scale.y, 1, 1});
    block.setFloat("_Heightlevel", Heightlevel);
    block.setFloat("_Height", Height);
    block.setFloat("_over", over);
    block.setFloat("_texHeight", TexHeight);
    block.setFloat("_BlockHeight", BlockHeight);
    block.setFloat("_MinHeight", minHeight);
    block.setFloat("_MaxHeight", maxHeight);
    // A piece beside the same ground blends nothing: its shader skips the edge and samples no more.
    block.setFloat("_edgeL", edge_[0] ? 1.0f : 0.0f);
    block.setFloat("_edgeR", edge_[1] ? 1.0f : 0.0f);
    // An edge without a blend gets the piece's own centre texture in its place.
    block.setTexture("_edgeTexL", edge_[0] ? edge_[0] : texture2DC);
    block.setTexture("_edgeTexR", edge_[1] ? edge_[1] : texture2DC);
    spriteRenderer->setPropertyBlock(block);
}
