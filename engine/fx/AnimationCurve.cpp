/*
 * Evaluates a value over time from keys joined by cubic Hermite pieces, and converts the keys to
 * and from JSON. The constructor and addKey keep keys sorted by time, which the binary searches in
 * addKey and evaluate depend on.
 */
#include "engine/fx/AnimationCurve.h"

#include <algorithm>

namespace eng {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order, which decides the value on each side
    // of a jump.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    // With both tangents equal to the chord's slope, the Hermite piece is a straight line. Equal
    // times would divide by zero, so they get slope 0.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::constant(float v) {
    return AnimationCurve({{0, v, 0, 0}});
}

// A key goes after existing ones of the same time: adding time 1 to times 0, 1, 1, 2 returns index
// 3.
int AnimationCurve::addKey(Keyframe k) {
    auto it = std::upper_bound(keys_.begin(), keys_.end(), k.time,
                               [](float t, const Keyframe& e) { return t < e.time; });
    it = keys_.insert(it, k);
    return static_cast<int>(it - keys_.begin());
}

float AnimationCurve::evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t,
                                 [](float x, const Keyframe& e) { return x < e.time; });
    // Both neighbours exist because the ends returned above. With two keys at one time, the later
    // one starts the next piece, so the value jumps there.
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    float s = (t - a.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are slopes per second, so dt scales them to the 0 to 1 range of s. Keys (0, 0) and
    // (0.5, 0.2) with flat tangents give s = 0.5 and value 0.1 at t = 0.25.
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

bool Codec<AnimationCurve>::load(const Json& j, AnimationCurve& v, LoadContext& c) {
    const Json* keys = j.isObject() ? j.get("keys") : nullptr;
    if (!keys || !keys->isArray())
        return c.fail("expected {\"keys\": [[time, value, inTangent, outTangent], ...]}");
    std::vector<Keyframe> out;
    for (const Json& k : keys->items()) {
        if (!k.isArray() || (k.size() != 2 && k.size() != 4))
            return c.fail("a curve key must be [time, value] or [time, value, inTangent, outTangent]");
        // A two-number key leaves both tangents at 0, so the curve is flat at that key.
        float f[4] = {0, 0, 0, 0};
        for (size_t i = 0; i < k.size(); ++i) {
            if (!k.items()[i].isNumber()) return c.wrongType("a number in a curve key", k.items()[i]);
            f[i] = static_cast<float>(k.items()[i].asNumber());
        }
        out.push_back({f[0], f[1], f[2], f[3]});
    }
    // Assigned only once every key has passed, so a failed load leaves v as it was.
    v = AnimationCurve(std::move(out));
    return true;
}

Json Codec<AnimationCurve>::save(const AnimationCurve& v, SaveContext&) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys())
        keys.push(Json::array({Json(k.time), Json(k.value), Json(k.inTangent), Json(k.outTangent)}));
    return Json::object({{"keys", keys}});
}

}  // namespace eng
