/*
 * Turns named float and vector parameters into emitter settings and runs a ParticleSimulation with
 * them. The authored settings in particles are never written here; applyParameters derives
 * effective_ from them through the bindings, and both the step and the drawing use that result.
 * While the simulation is idle, update skips this work and marks the result stale, and
 * effectiveSettings then rebuilds it on demand. That is why effective_ and the stale flag are
 * shared by update and a const reader.
 */
#include "engine/fx/VisualEffect.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

DR_COMPONENT(VisualEffect);

void VisualEffect::setFloat(std::string_view name, float v) {
    // Setter, getter and has-check all take the first entry with the name, so a duplicate further
    // down the list is never read or written.
    for (auto& p : floats)
        if (p.name == name) {
            p.value = v;
            return;
        }
    floats.push_back({std::string(name), v});
}

float VisualEffect::getFloat(std::string_view name) const {
    for (auto& p : floats)
        if (p.name == name) return p.value;
    return 0;
}

bool VisualEffect::hasFloat(std::string_view name) const {
    for (auto& p : floats)
        if (p.name == name) return true;
    return false;
}

void VisualEffect::setVector4(std::string_view name, Vec4 v) {
    for (auto& p : vectors)
        if (p.name == name) {
            p.value = v;
            return;
        }
    vectors.push_back({std::string(name), v});
}

Vec4 VisualEffect::getVector4(std::string_view name) const {
    for (auto& p : vectors)
        if (p.name == name) return p.value;
    return {};
}

bool VisualEffect::hasVector4(std::string_view name) const {
    for (auto& p : vectors)
        if (p.name == name) return true;
    return false;
}

void VisualEffect::play() {
    sim_.play();
}
void VisualEffect::stop() {
    sim_.stop(false);
}

void VisualEffect::onCreate() {
    // These names have to match the targets applyParameters handles. A binding to another name is
    // only logged and stays in the list, where it changes no setting.
    static const char* known[] = {"startSpeed",      "startSize",       "startLifetime", "rateOverTime",
                                  "gravityModifier", "simulationSpeed", "startColor",    "colorEnd"};
    for (const EffectBinding& b : bindings) {
        if (std::find(std::begin(known), std::end(known), b.target) == std::end(known))
            log::error("VisualEffect on \"" + node().path() + "\": parameter \"" + b.parameter +
                       "\" is bound to an unknown setting \"" + b.target + "\"");
    }
    for (size_t k = 0; k < sheetSprites.size(); ++k)
        if (sheetSprites[k]) sim_.setSprite(static_cast<int>(k), sheetSprites[k]);
}

void VisualEffect::onEnable() {
    // Gives draw the authored settings to work with before the first update has run.
    effective_ = particles;
    if (playOnAwake) play();
}

void VisualEffect::applyParameters() const {
    // Starting from the authored settings each time keeps factors from compounding over frames.
    // Each factor also multiplies the value in particles, not the one in effective_, so of two
    // bindings to the same target the later one wins.
    effective_ = particles;
    for (const EffectBinding& b : bindings) {
        if (b.target == "startColor" || b.target == "colorEnd") {
            if (!hasVector4(b.parameter)) continue;
            Vec4 v = getVector4(b.parameter);
            if (b.target == "startColor")
                effective_.startColor = MinMaxColor::constant(v);
            else
                effective_.colorEnd = v;
            continue;
        }
        // Without this check an unset parameter would read as 0, and with an offset of 0 the
        // setting would drop to zero.
        if (!hasFloat(b.parameter)) continue;
        // With scale 2, offset 0.5 and a parameter of 1, k is 2.5, so a gravityModifier of 2
        // becomes 5.
        float k = b.offset + b.scale * getFloat(b.parameter);
        if (b.target == "startSpeed") {
            effective_.startSpeed = particles.startSpeed.scaled(k);
        } else if (b.target == "startSize") {
            effective_.startSize = particles.startSize.scaled(k);
        } else if (b.target == "startLifetime") {
            effective_.startLifetime = particles.startLifetime.scaled(k);
        } else if (b.target == "rateOverTime") {
            effective_.rateOverTime = particles.rateOverTime.scaled(k);
        } else if (b.target == "gravityModifier") {
            effective_.gravityModifier = particles.gravityModifier * k;
        } else if (b.target == "simulationSpeed") {
            effective_.simulationSpeed = particles.simulationSpeed * k;
        }
    }
}

void VisualEffect::update() {
    // An effect that is not playing (a splash waiting for water) needs its settings only when they are read.
    if (sim_.idle()) {
        if (gridCells() > 1) sim_.setGridFrames(gridCells());
        settingsStale_ = true;
        return;
    }
    // Has to come before the step, which reads effective_ for births, gravity and ageing.
    applyParameters();
    settingsStale_ = false;
    if (gridCells() > 1) sim_.setGridFrames(gridCells());
    float dt = engine().time().deltaTime() * std::max(effective_.simulationSpeed, 0.0f);
    sim_.step(effective_, dt, node().localToWorld(), engine().random());
}

const ParticleSettings& VisualEffect::effectiveSettings() const {
    if (settingsStale_) {
        applyParameters();
        settingsStale_ = false;
    }
    return effective_;
}

void VisualEffect::draw(DrawList& list, const Camera&) {
    // effective_ can be stale here only while no particle is alive, since particles are born in
    // step and update applies the parameters right before it.
    drawParticles(list, sim_, effective_, node().localToWorld());
}

}  // namespace eng
