#pragma once
// A parameter-driven effect: named float and 4-vector parameters ("Color", "speed", "size") that the
// effect's bindings turn into the settings of an internal particle emitter, each frame.
//
// In a template:
//   {"type": "VisualEffect", "playOnAwake": false,
//    "particles": { ...ParticleSettings fields... },
//    "bindings": [{"parameter": "speed", "target": "startSpeed", "scale": 2, "offset": 0.5},
//                 {"parameter": "Color", "target": "startColor"}],
//    "floats": [{"name": "speed", "value": 1}], "vectors": [{"name": "Color", "value": [1, 1, 1, 1]}]}
// Targets of a float: "startSpeed", "startSize", "startLifetime", "rateOverTime", "gravityModifier",
// "simulationSpeed" (the setting from "particles" times offset + scale × parameter); of a vector:
// "startColor" (set to the vector) and "colorEnd". A binding whose parameter was never set leaves its
// setting as "particles" gives it. The fields of ParticleLook.h ("sprite", "material", "sortingLayer", ...)
// say how the particles are drawn.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/fx/ParticleLook.h"
#include "engine/fx/ParticleSettings.h"
#include "engine/fx/ParticleSimulation.h"

namespace eng {

struct EffectBinding {
    std::string parameter;  ///< parameter name
    std::string target;     ///< setting it drives (see above)
    float scale = 1;        ///< factor on the parameter
    float offset = 0;       ///< added after scaling

    static void describe(Fields<EffectBinding>& f) {
        f("parameter", &EffectBinding::parameter);
        f("target", &EffectBinding::target);
        f("scale", &EffectBinding::scale);
        f("offset", &EffectBinding::offset);
    }
};

struct EffectFloat {
    std::string name;
    float value = 0;
    static void describe(Fields<EffectFloat>& f) {
        f("name", &EffectFloat::name);
        f("value", &EffectFloat::value);
    }
};

struct EffectVector {
    std::string name;
    Vec4 value;
    static void describe(Fields<EffectVector>& f) {
        f("name", &EffectVector::name);
        f("value", &EffectVector::value);
    }
};

class VisualEffect : public Component, public ParticleLook, public Drawable {
public:
    ParticleSettings particles;           ///< the emitter before the parameters apply
    std::vector<EffectBinding> bindings;  ///< how parameters drive it
    std::vector<EffectFloat> floats;      ///< float parameters and their values
    std::vector<EffectVector> vectors;    ///< vector parameters and their values
    bool playOnAwake = true;              ///< play when the object becomes active

    void setFloat(std::string_view name, float v);
    /// 0 for a parameter never set.
    float getFloat(std::string_view name) const;
    bool hasFloat(std::string_view name) const;
    void setVector4(std::string_view name, Vec4 v);
    Vec4 getVector4(std::string_view name) const;
    bool hasVector4(std::string_view name) const;

    /// Starts emitting; a call while it emits changes nothing.
    void play();
    /// Stops emitting; particles in flight live out.
    void stop();
    bool isPlaying() const { return sim_.isPlaying(); }
    int aliveParticleCount() const { return sim_.particleCount(); }
    const std::vector<Particle>& particleList() const { return sim_.particles(); }
    const ParticleSimulation& simulation() const { return sim_; }
    /// The settings after this frame's parameters (what the emitter uses).
    const ParticleSettings& effectiveSettings() const;

    void onCreate() override;  ///< reports bindings to unknown settings, fills the slots from sheetSprites
    void onEnable() override;
    void update() override;
    void draw(DrawList& list, const Camera& camera) override;

    static void describe(Fields<VisualEffect>& f) {
        f("particles", &VisualEffect::particles);
        f("bindings", &VisualEffect::bindings);
        f("floats", &VisualEffect::floats);
        f("vectors", &VisualEffect::vectors);
        f("playOnAwake", &VisualEffect::playOnAwake);
        ParticleLook::describe(f);
        f.method("Play", &VisualEffect::play);
        f.method("Stop", &VisualEffect::stop);
    }

private:
    void applyParameters() const;

    ParticleSimulation sim_;
    mutable ParticleSettings effective_;
    mutable bool settingsStale_ = false;  // this frame's update did not apply the parameters (it was idle)
};

}  // namespace eng
