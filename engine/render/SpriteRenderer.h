#pragma once
// Draws a sprite on its object's transform, with a colour, a shared material (nullptr: the default sprite
// shader), optional per-renderer parameter overrides, and a place in the draw order: sorting layer, then
// order in the layer, then farther z first. A sprite that lies outside the camera's view (by more than its
// shader's reach, Shader::reach) adds nothing to the camera's list.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/PropertySource.h"
#include "engine/render/Sprite.h"

namespace eng {

class SpriteRenderer : public Component, public Drawable {
public:
    enum class DrawMode { Simple = 0, Tiled = 1 };

    /// nullptr: with a material, the material is drawn over the unit square around the origin (terrain
    /// pieces draw so); without one, nothing is drawn
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};                   ///< multiplies the sprite's colours
    std::shared_ptr<Material> sharedMaterial;  ///< nullptr: the default sprite material
    int sortingLayer = 0;                      ///< lower layers draw first (e.g. -10 sky, 0 ground, 10 bike)
    int orderInLayer = 0;                      ///< within a layer, lower first
    bool flipX = false;                        ///< mirror left-right about the pivot
    bool flipY = false;                        ///< mirror top-bottom about the pivot
    DrawMode drawMode = DrawMode::Simple;      ///< Tiled repeats the sprite over `size` (needs repeat wrap)
    Vec2 size{1, 1};                           ///< world units of the tiled area (Tiled only)

    /// This renderer's own material: on first call a copy of the shared one replaces it (so changes affect
    /// this renderer only). nullptr when there is no shared material.
    std::shared_ptr<Material> material();

    /// Copies the overrides; an empty block removes them.
    void setPropertyBlock(const MaterialPropertyBlock& block);
    /// Copies the current overrides into block (empty when none), brought up to date by the source first.
    void getPropertyBlock(MaterialPropertyBlock& block) const { block = currentBlock(); }
    bool hasPropertyBlock() const { return !currentBlock().empty(); }
    /// Lets source keep the overrides current: it is asked before each draw and each read of them, while
    /// owner (the component that is the source) lives and is active and enabled. nullptr: no source.
    void setPropertySource(Component* owner, PropertySource* source);

    /// The drawn rectangle in the object's local units.
    Rect localBounds() const;

    void draw(DrawList& list, const Camera& camera) override;

    static void describe(Fields<SpriteRenderer>& f) {
        f("sprite", &SpriteRenderer::sprite);
        f("color", &SpriteRenderer::color);
        f("material", &SpriteRenderer::sharedMaterial);
        f("sortingLayer", &SpriteRenderer::sortingLayer);
        f("orderInLayer", &SpriteRenderer::orderInLayer);
        f("flipX", &SpriteRenderer::flipX);
        f("flipY", &SpriteRenderer::flipY);
        f("drawMode", &SpriteRenderer::drawMode);
        f("size", &SpriteRenderer::size);
    }

private:
    const MaterialPropertyBlock& currentBlock() const;

    mutable MaterialPropertyBlock block_;  // brought up to date by the source when it is used
    Ref<Component> sourceOwner_;
    PropertySource* source_ = nullptr;  // valid while sourceOwner_ lives
    bool ownsMaterial_ = false;
};

}  // namespace eng
