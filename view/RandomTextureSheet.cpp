/*
 * Fills the particle system's sprite slots from the leaf list at start, or does nothing if the
 * object has no such system; the stop callback uses the system it is handed.
 */
#include "view/RandomTextureSheet.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

DR_COMPONENT(RandomTextureSheet);

void RandomTextureSheet::onStart() {
    particleSystem = getComponent<eng::ParticleSystem>();
    if (!particleSystem) return;
    particleSystem->textureSheetMode = eng::SheetMode::Sprites;
    for (size_t k = 0; k < leafTextures.size(); ++k)
        particleSystem->setSprite(static_cast<int>(k), leafTextures[k]);
    particleSystem->startSize = eng::MinMax::between(0.5f, 1.5f);
}

void RandomTextureSheet::onParticleSystemStopped(eng::ParticleSystem& system) {
    // With no leaves, both bounds below would be 0 and no element could be indexed.
    if (leafTextures.empty()) return;
    int k = engine().random().range(0, static_cast<int>(leafTextures.size()));
    system.setSprite(k, leafTextures[static_cast<size_t>(k)]);
}
