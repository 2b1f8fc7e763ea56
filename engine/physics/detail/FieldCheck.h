#pragma once
// Internal to the physics module (not part of its API): the ranges that physics values must keep before
// they reach Box2D, whose assertions abort the game on values that are not finite, out of float range or
// degenerate. A check keeps the first fault it finds, worded for the error line: a value beyond its range
// reads "\"field\" is out of range: <value> (<the range>)".
#include <string>

#include "engine/core/Math.h"

namespace eng::physics_detail {

constexpr float kMaxCoordinate = 1e6f;  // m: positions, points and anchors from the world's origin
constexpr float kMaxSize = 1e5f;        // m: box sides and circle radii
constexpr float kMaxDensity = 1e6f;     // kg/m²
constexpr float kMaxMass = 1e9f;        // kg
constexpr float kMaxSpeed = 1e5f;       // m/s
constexpr float kMaxTurnRate = 1e7f;    // deg/s
constexpr float kMaxForce = 1e12f;      // N, N·m

class FieldCheck {
public:
    /// A position or point: finite, each axis within ±kMaxCoordinate.
    FieldCheck& coordinate(const char* field, Vec2 v);
    /// A size or radius: finite, above 0 and at most kMaxSize.
    FieldCheck& size(const char* field, float v);
    /// Finite and within lo..hi.
    FieldCheck& range(const char* field, float v, float lo, float hi);
    /// Records a fault of the field in words of its own ("must have at least 2 distinct points").
    FieldCheck& fail(const char* field, const std::string& problem);

    bool ok() const { return problem_.empty(); }
    /// A value as error lines show it: 1000000, 0.5, inf, nan.
    static std::string number(float v);
    const std::string& problem() const { return problem_; }

private:
    std::string problem_;
};

}  // namespace eng::physics_detail
