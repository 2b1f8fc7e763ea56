#pragma once
// The tuning values of a particle emitter, shared by ParticleSystem (which takes them as its own fields)
// and VisualEffect (which holds them as its "particles" record and changes them by its parameters).
//
// In a template: {"startSpeed": 3} is a constant, {"startSpeed": [1, 3]} random between the two;
// {"startColor": [1, 1, 1, 1]} a constant colour, {"startColor": [[1, 0, 0, 1], [1, 1, 0, 1]]} random
// between; "shape" is "point", "circle", "box" or "cone"; "simulationSpace" is "world" or "local".
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/fx/AnimationCurve.h"

namespace eng {

/// A value that is a constant or random between two constants (drawn once per particle).
struct MinMax {
    float min = 0;        ///< the constant, or the lower bound
    float max = 0;        ///< the upper bound (equal to min for a constant)
    bool random = false;  ///< random between min and max

    static MinMax constant(float v) { return {v, v, false}; }
    static MinMax between(float a, float b) { return {a, b, true}; }
    float sample(Random& r) const { return random ? r.range(min, max) : min; }
    /// Both bounds times f.
    MinMax scaled(float f) const { return {min * f, max * f, random}; }
};

/// A colour that is a constant or random between two colours (per component, one draw per particle).
struct MinMaxColor {
    Color min{1, 1, 1, 1};  ///< the constant, or one end
    Color max{1, 1, 1, 1};  ///< the other end
    bool random = false;

    static MinMaxColor constant(Color c) { return {c, c, false}; }
    Color sample(Random& r) const {
        if (!random) return min;
        float t = r.value();
        return min + (max - min) * t;
    }
};

enum class ParticleShape { Point, Circle, Box, Cone };
/// How a texture-sheet animation finds its pictures: grid cells of the material's texture, or sprite slots.
enum class SheetMode { Grid, Sprites };
/// Where particles live: World (they stay where they were born when the object moves) or Local (they
/// move, turn and scale with the object).
enum class ParticleSpace { World, Local };

/// What one emitter may hold, whatever its file asks for.
inline constexpr int kMaxParticlesPerSystem = 100'000;

struct ParticleSettings {
    // --- main ---
    float duration = 5;                          ///< s of one emission cycle
    bool looping = true;                         ///< start another cycle when one ends (else emission stops)
    MinMax startLifetime = MinMax::constant(5);  ///< s a particle lives
    MinMax startSpeed = MinMax::constant(5);     ///< units/s along the emission direction
    MinMax startSize = MinMax::constant(1);      ///< world units across
    MinMax startRotation = MinMax::constant(0);  ///< deg about z
    MinMaxColor startColor;                      ///< colour at birth
    float gravityModifier = 0;                   ///< multiple of 9.81 units/s² pulling toward -y
    float simulationSpeed = 1;                   ///< factor on the frame time (2: twice as fast), >= 0
    int maxParticles =
        1000;  ///< particles alive at most (held to kMaxParticlesPerSystem); emission waits while full
    ParticleSpace simulationSpace = ParticleSpace::World;  ///< frame of the particles' positions
    // --- emission ---
    MinMax rateOverTime = MinMax::constant(10);  ///< particles per s (a random rate is drawn per cycle)
    // --- shape: emitted in the object's frame; the axis is local +y ---
    ParticleShape shape = ParticleShape::Cone;
    float angle = 25;         ///< cone: half-angle of the spread, deg
    float radius = 1;         ///< circle: radius; cone: half-width of the base line (units)
    Vec3 boxSize{1, 1, 0};    ///< box: size (units); particles leave along +y
    float shapeRotation = 0;  ///< deg about z turning the shape inside the object's frame
    // --- over lifetime ---
    Color colorStart{1, 1, 1, 1};     ///< colour factor at birth ...
    Color colorEnd{1, 1, 1, 1};       ///< ... moving linearly to this at death
    AnimationCurve sizeOverLifetime;  ///< size factor over age 0..1 (no keys: 1)
    // --- texture-sheet animation ---
    SheetMode textureSheetMode = SheetMode::Grid;
    bool randomStartFrame = true;  ///< each particle starts on a random picture
    float frameCycles = 0;         ///< times a particle runs through the pictures in its life (0: keeps one)

    template <class T>
    static void describe(Fields<T>& f) {
        f("duration", &ParticleSettings::duration);
        f("looping", &ParticleSettings::looping);
        f("startLifetime", &ParticleSettings::startLifetime);
        f("startSpeed", &ParticleSettings::startSpeed);
        f("startSize", &ParticleSettings::startSize);
        f("startRotation", &ParticleSettings::startRotation);
        f("startColor", &ParticleSettings::startColor);
        f("gravityModifier", &ParticleSettings::gravityModifier);
        f("simulationSpeed", &ParticleSettings::simulationSpeed);
        f("maxParticles", &ParticleSettings::maxParticles);
        f("simulationSpace", &ParticleSettings::simulationSpace);
        f("rateOverTime", &ParticleSettings::rateOverTime);
        f("shape", &ParticleSettings::shape);
        f("angle", &ParticleSettings::angle);
        f("radius", &ParticleSettings::radius);
        f("boxSize", &ParticleSettings::boxSize);
        f("shapeRotation", &ParticleSettings::shapeRotation);
        f("colorStart", &ParticleSettings::colorStart);
        f("colorEnd", &ParticleSettings::colorEnd);
        f("sizeOverLifetime", &ParticleSettings::sizeOverLifetime);
        f("textureSheetMode", &ParticleSettings::textureSheetMode);
        f("randomStartFrame", &ParticleSettings::randomStartFrame);
        f("frameCycles", &ParticleSettings::frameCycles);
    }
};

template <>
struct Codec<MinMax> {
    static bool load(const Json& j, MinMax& v, LoadContext& c);
    static Json save(const MinMax& v, SaveContext& s);
};
template <>
struct Codec<MinMaxColor> {
    static bool load(const Json& j, MinMaxColor& v, LoadContext& c);
    static Json save(const MinMaxColor& v, SaveContext& s);
};
template <>
struct Codec<ParticleShape> {
    static bool load(const Json& j, ParticleShape& v, LoadContext& c);
    static Json save(const ParticleShape& v, SaveContext& s);
};
template <>
struct Codec<ParticleSpace> {
    static bool load(const Json& j, ParticleSpace& v, LoadContext& c);
    static Json save(const ParticleSpace& v, SaveContext& s);
};
template <>
struct Codec<SheetMode> {
    static bool load(const Json& j, SheetMode& v, LoadContext& c);
    static Json save(const SheetMode& v, SaveContext& s);
};

}  // namespace eng
