#pragma once
// How an emitter's particles are drawn, shared by ParticleSystem and VisualEffect (both take these as
// their own fields): each particle is a quad centred on it, turned by its rotation (deg, counter-clockwise),
// tinted by its colour, with the picture
//   - in the grid mode: a cell of `sprite` cut into sheetTilesX × sheetTilesY cells (cell 0 at the top
//     left, row by row), chosen by the particle's picture index;
//   - in the sprite mode: the sprite in the particle's slot (an empty slot falls back to `sprite`).
// Without any sprite the quad is a plain square of the particle's colour. The quad's longer side is the
// particle's size in world units; the shorter one keeps the picture's proportions.
//
// Quads are drawn in the world pass at (sortingLayer, orderInLayer) and the object's z, like a
// SpriteRenderer; the particles of one emitter are grouped by texture so that each group is one draw call
// (their order between groups is by texture, within a group by age).
//
// In a template: {"sprite": "Prefabs/texture/fx/smoke", "material": "Materials/...", "sortingLayer": 5,
//                 "sheetSprites": ["Prefabs/texture/fx/leaf_01", "Prefabs/texture/fx/leaf_02"]}
#include <memory>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace eng {

struct ParticleSettings;
class ParticleSimulation;

struct ParticleLook {
    std::shared_ptr<Sprite> sprite;      ///< picture of every particle (grid mode: the whole sheet)
    std::shared_ptr<Material> material;  ///< shared material; nullptr: the default sprite shader
    int sortingLayer = 0;                ///< lower layers draw first (as SpriteRenderer)
    int orderInLayer = 0;                ///< within a layer, lower first
    int sheetTilesX = 1;                 ///< grid mode: cells across (>= 1)
    int sheetTilesY = 1;                 ///< grid mode: cells down (>= 1)
    std::vector<std::shared_ptr<Sprite>> sheetSprites;  ///< sprite mode: slot k's sprite, put into the
                                                        ///< emitter's slots when it is created

    /// The number of grid cells (at least 1).
    int gridCells() const;
    /// Adds one quad per particle of sim. emitterToWorld is the object's transform: it places particles
    /// of local simulation space and gives the draw order's z.
    void drawParticles(DrawList& list, const ParticleSimulation& sim, const ParticleSettings& s,
                       const Mat4& emitterToWorld) const;

    template <class T>
    static void describe(Fields<T>& f) {
        f("sprite", &ParticleLook::sprite);
        f("material", &ParticleLook::material);
        f("sortingLayer", &ParticleLook::sortingLayer);
        f("orderInLayer", &ParticleLook::orderInLayer);
        f("sheetTilesX", &ParticleLook::sheetTilesX);
        f("sheetTilesY", &ParticleLook::sheetTilesY);
        f("sheetSprites", &ParticleLook::sheetSprites);
    }
};

}  // namespace eng
