#pragma once
// A terrain piece: shows one block of ground. It owns the piece's edge collider (built from its five points,
// or handed a block's precomputed polyline) and feeds the block's values to the terrain material of its
// sprite renderer. The piece template carries scale 4, so its collider (a quarter of block coordinates)
// lies on the curve that the height query evaluates.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace eng {
class EdgeCollider2D;
class Material;
class SpriteRenderer;
}  // namespace eng
class terrainBlock;

class Terrains : public eng::Component {
public:
    float Heightlevel = -1;                            ///< "_Heightlevel"
    float Height = 0.24f;                              ///< "_Height"
    float over = 0.09f;                                ///< "_over"
    float TexHeight = 0.24f;                           ///< "_texHeight"
    float BlockHeight = 2;                             ///< "_BlockHeight"
    eng::Vec2 point1, point2, point3, point4, point5;  ///< block coordinates
    int Number = 0;                                    ///< index of the block shown
    std::shared_ptr<eng::Texture> texture2DL;          ///< "_Texture2DUp"
    std::shared_ptr<eng::Texture> texture2DC;          ///< "_Texture2DCenter"
    std::shared_ptr<eng::Texture> texture2DR;          ///< kept, not drawn
    eng::Vec2 Scale;                                   ///< "_Texture2DCenter_ST" tiling
    float minHeight = 0;                               ///< "_MinHeight"
    float maxHeight = 0;                               ///< "_MaxHeight"
    bool set = false;                                  ///< kept with the piece's data

    /// Shows the block: its number, place, points, textures, shared polyline and shader values.
    void setData(const terrainBlock& block, std::shared_ptr<eng::Texture> L, std::shared_ptr<eng::Texture> C,
                 std::shared_ptr<eng::Texture> R);
    /// Like setData, but leaves the collider and the shader alone (for editing tools).
    void setEditData(const terrainBlock& block, std::shared_ptr<eng::Texture> L,
                     std::shared_ptr<eng::Texture> C, std::shared_ptr<eng::Texture> R);
    /// Rebuilds the polyline from the five points, hands it to the collider and pushes the shader values.
    void UpdataCollider();
    /// Raises point number (0 .. 4) by move, then UpdataCollider (also for other numbers).
    void AdjustPoint(int number, float move);
    /// point1 .. point5 for 0 .. 4, (0, 0) otherwise.
    eng::Vec2 GetPoint(int number) const;
    /// The five heights; collider and shader are not refreshed.
    void setPoint(float p1, float p2, float p3, float p4, float p5);
    /// (pos.x, height at pos.x measured from the piece's world x); (0, 0) off the piece.
    eng::Vec2 getPosFunctions(eng::Vec2 pos) const;
    /// Two neighbouring pieces, left then right: where their ground textures differ (mud beside firm
    /// ground), each piece's ground runs into the other's over a ragged edge across the boundary, the way a
    /// puddle's edge does, instead of stopping at a straight line. Pushes both pieces' shader values.
    static void blendEdge(Terrains& left, Terrains& right);
    /// The ground texture the piece's left (0) or right (1) edge runs into, none where it does not.
    const std::shared_ptr<eng::Texture>& edgeTexture(int side) const { return edge_[side & 1]; }

    /// The collider polyline (after setData, the block's own list).
    const std::shared_ptr<std::vector<eng::Vec2>>& pointList() const { return point; }
    std::array<eng::Vec2, 5> points() const { return {point1, point2, point3, point4, point5}; }

    void onStart() override;

    static void describe(eng::Fields<Terrains>& f) {
        f("Heightlevel", &Terrains::Heightlevel);
        f("Height", &Terrains::Height);
        f("over", &Terrains::over);
        f("TexHeight", &Terrains::TexHeight);
        f("BlockHeight", &Terrains::BlockHeight);
        f("point1", &Terrains::point1);
        f("point2", &Terrains::point2);
        f("point3", &Terrains::point3);
        f("point4", &Terrains::point4);
        f("point5", &Terrains::point5);
        f("Number", &Terrains::Number);
        f("texture2DL", &Terrains::texture2DL);
        f("texture2DC", &Terrains::texture2DC);
        f("texture2DR", &Terrains::texture2DR);
        f("Scale", &Terrains::Scale);
        f("minHeight", &Terrains::minHeight);
        f("maxHeight", &Terrains::maxHeight);
        f("set", &Terrains::set);
    }

private:
    void copyBlock(const terrainBlock& block, std::shared_ptr<eng::Texture> L,
                   std::shared_ptr<eng::Texture> C, std::shared_ptr<eng::Texture> R);
    void cacheRenderer();
    eng::EdgeCollider2D& collider();
    void pushShader();

    std::shared_ptr<std::vector<eng::Vec2>> point =
        std::make_shared<std::vector<eng::Vec2>>(17);  // the collider polyline
    std::shared_ptr<eng::Material> material;           // the renderer's shared material, never modified
    eng::Ref<eng::SpriteRenderer> spriteRenderer;
    eng::Ref<eng::EdgeCollider2D> edgeCollider2D;
    /// The neighbours' ground textures at the left and right edges ("_edgeTexL", "_edgeTexR"), where they
    /// differ from this piece's own; none: the edge is no boundary between two grounds.
    std::array<std::shared_ptr<eng::Texture>, 2> edge_;
};
