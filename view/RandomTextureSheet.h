#pragma once
// Sets up the falling-leaves particle system of its own object: the leaf sprites go into the system's sprite
// sheet, one per slot, and the leaves start at random sizes.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Sprite.h"

class RandomTextureSheet : public eng::Component, public eng::ParticleSystemStopHandler {
public:
    std::vector<std::shared_ptr<eng::Sprite>> leafTextures;  ///< the leaf pictures, one sheet slot each

    void onStart() override;
    /// A stopped system keeps the leaves it had: slot k already holds leaf k.
    void onParticleSystemStopped(eng::ParticleSystem& system) override;

    static void describe(eng::Fields<RandomTextureSheet>& f) {
        f("leafTextures", &RandomTextureSheet::leafTextures);
    }

private:
    eng::ParticleSystem* particleSystem = nullptr;
};
