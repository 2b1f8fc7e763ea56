#pragma once
// A curve set in a template by its keys and evaluated at a point: cubic Hermite between neighbouring keys,
// the first and last key's value outside them.
//
// In a template: {"keys": [[time, value, inTangent, outTangent], ...]} (keys in increasing time; a key of
// two numbers has flat tangents).
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

struct Keyframe {
    float time = 0;        ///< position on the curve's axis (often s, or a fraction 0..1)
    float value = 0;       ///< the curve's value at time
    float inTangent = 0;   ///< slope arriving at the key (value per unit of time)
    float outTangent = 0;  ///< slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    /// A constant curve.
    static AnimationCurve constant(float v);

    /// The value at t; 0 for a curve without keys.
    float evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    /// Adds a key and keeps the keys in time order; returns its index.
    int addKey(Keyframe k);
    bool empty() const { return keys_.empty(); }
    /// Time of the first and the last key (0 when empty).
    float startTime() const { return keys_.empty() ? 0 : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0 : keys_.back().time; }

private:
    std::vector<Keyframe> keys_;
};

template <>
struct Codec<AnimationCurve> {
    static bool load(const Json& j, AnimationCurve& v, LoadContext& c);
    static Json save(const AnimationCurve& v, SaveContext& s);
};

}  // namespace eng
