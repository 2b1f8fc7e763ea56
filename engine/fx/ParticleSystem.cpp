/*
 * Ties one ParticleSimulation to a scene object: update advances it by the scaled frame time with
 * the object's transform and the engine's random numbers, and draw hands it to drawParticles. The
 * component passes itself as both settings and look, so a changed field reaches the simulation at
 * its next step or emit. The step that ends the system returns true, and that sets off the stop
 * callbacks.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng {

DR_COMPONENT(ParticleSystem);

void ParticleSystem::onCreate() {
    // An empty entry is skipped but keeps its index: with only entries 0 and 2 set, slot 1 is left
    // as it was.
    for (size_t k = 0; k < sheetSprites.size(); ++k)
        if (sheetSprites[k]) sim_.setSprite(static_cast<int>(k), sheetSprites[k]);
}

void ParticleSystem::onEnable() {
    if (playOnAwake) play(false);
}

void ParticleSystem::play(bool withChildren) {
    if (!withChildren) {
        sim_.play();
        return;
    }
    for (ParticleSystem* p : node().getComponentsInChildren<ParticleSystem>(false)) p->sim_.play();
}

void ParticleSystem::stop(bool withChildren, ParticleStopBehavior behavior) {
    bool clearing = behavior == ParticleStopBehavior::StopEmittingAndClear;
    if (!withChildren) {
        sim_.stop(clearing);
        return;
    }
    for (ParticleSystem* p : node().getComponentsInChildren<ParticleSystem>(true)) p->sim_.stop(clearing);
}

void ParticleSystem::clear(bool withChildren) {
    if (!withChildren) {
        sim_.clear();
        return;
    }
    for (ParticleSystem* p : node().getComponentsInChildren<ParticleSystem>(true)) p->sim_.clear();
}

void ParticleSystem::emit(int n) {
    sim_.emit(*this, n, node().localToWorld(), engine().random());
}

void ParticleSystem::update() {
    if (gridCells() > 1) sim_.setGridFrames(gridCells());
    // idle() stays false until a step has reported the end, so a system stopped and cleared
    // between updates still gets its notification.
    if (sim_.idle()) return;  // a stopped system with nothing in flight (a wheel's dust most of a ride)
    float dt = engine().time().deltaTime() * std::max(simulationSpeed, 0.0f);
    if (sim_.step(*this, dt, node().localToWorld(), engine().random())) notifyStopped();
}

void ParticleSystem::draw(DrawList& list, const Camera&) {
    drawParticles(list, sim_, *this, node().localToWorld());
}

void ParticleSystem::notifyStopped() {
    if (onStopped) onStopped(*this);
    for (auto* h : node().getComponents<Component>())
        if (auto* handler = dynamic_cast<ParticleSystemStopHandler*>(h))
            handler->onParticleSystemStopped(*this);
}

}  // namespace eng
