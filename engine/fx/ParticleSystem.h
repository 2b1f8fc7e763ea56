#pragma once
// A particle emitter on a scene object. Its tuning values are its own fields (ParticleSettings.h) and may be
// changed at any time; the particles are simulated in update with the engine's random numbers, in world
// space (particles stay where they were born when the object moves) or, with "simulationSpace": "local",
// in the object's frame.
//
// Stop notification: when the system has stopped emitting and its last particle has died, onStopped is
// called and then onParticleSystemStopped of every component of the object that implements
// ParticleSystemStopHandler.
//
// Drawing: the renderer draws the particles as quads with the fields of ParticleLook.h (sprite, material,
// sorting layer and order, sheet tiles, slot sprites). particles() gives positions (world, or local to
// the object), sizes, colours and picture indices.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/fx/ParticleLook.h"
#include "engine/fx/ParticleSettings.h"
#include "engine/fx/ParticleSimulation.h"

namespace eng {

class ParticleSystem;

/// Implemented by components that want to hear that the particle system of their object stopped.
class ParticleSystemStopHandler {
public:
    virtual ~ParticleSystemStopHandler() = default;
    virtual void onParticleSystemStopped(ParticleSystem& system) = 0;
};

enum class ParticleStopBehavior {
    StopEmitting,          ///< particles in flight live out
    StopEmittingAndClear,  ///< particles in flight vanish at once
};

class ParticleSystem : public Component, public ParticleSettings, public ParticleLook, public Drawable {
public:
    bool playOnAwake = true;  ///< play when the object becomes active

    /// Starts emitting; withChildren: the systems on the descendants too.
    void play(bool withChildren = true);
    /// Stops emitting; withChildren: the systems on the descendants too.
    void stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    /// Removes the particles in flight.
    void clear(bool withChildren = true);
    /// Emits n particles now, whether playing or not.
    void emit(int n);
    /// Emitting, or particles of it still alive.
    bool isPlaying() const { return sim_.isPlaying(); }
    bool isEmitting() const { return sim_.isEmitting(); }
    bool isStopped() const { return !sim_.isPlaying(); }
    int particleCount() const { return sim_.particleCount(); }
    const std::vector<Particle>& particles() const { return sim_.particles(); }
    /// s into the current emission cycle.
    float time() const { return sim_.time(); }

    // --- texture-sheet animation, sprite mode ------------------------------------------------------
    /// Puts a sprite into slot k (the slots grow as needed).
    void setSprite(int k, std::shared_ptr<Sprite> s) { sim_.setSprite(k, std::move(s)); }
    const std::shared_ptr<Sprite>& getSprite(int k) const { return sim_.sprite(k); }
    int spriteCount() const { return sim_.spriteCount(); }
    /// Grid mode: the number of cells of the texture (default 1); sheet tiles of more than one cell set it
    /// each frame.
    void setGridFrames(int n) { sim_.setGridFrames(n); }

    /// Called when the system has stopped (see above).
    std::function<void(ParticleSystem&)> onStopped;

    const ParticleSimulation& simulation() const { return sim_; }

    void onCreate() override;  ///< fills the sprite slots from sheetSprites
    void onEnable() override;
    void update() override;
    void draw(DrawList& list, const Camera& camera) override;

    static void describe(Fields<ParticleSystem>& f) {
        ParticleSettings::describe(f);
        ParticleLook::describe(f);
        f("playOnAwake", &ParticleSystem::playOnAwake);
        f.method("Play", &ParticleSystem::playAll);
        f.method("Stop", &ParticleSystem::stopAll);
    }

private:
    void playAll() { play(true); }
    void stopAll() { stop(true); }
    void notifyStopped();

    ParticleSimulation sim_;
};

}  // namespace eng
