/*
 * Tests values against ranges and keeps a readable message for the first one that fails. The range
 * tests return the object itself, so calls chain, and they report through fail, which ignores
 * later faults.
 */
#include "engine/physics/detail/FieldCheck.h"

#include <cmath>
#include <cstdint>
#include <sstream>

namespace eng::physics_detail {

// Whole values print without an exponent: 1e6 gives 1000000, not 1e+06. The limit of 1e15 keeps
// the cast within int64_t.
std::string FieldCheck::number(float v) {
    if (std::isfinite(v) && std::abs(v) < 1e15f && v == std::floor(v)) return std::to_string(int64_t(v));
    std::ostringstream s;
    s << v;
    return s.str();
}

FieldCheck& FieldCheck::fail(const char* field, const std::string& problem) {
    if (ok()) problem_ = std::string("\"") + field + "\" " + problem;
    return *this;
}

FieldCheck& FieldCheck::coordinate(const char* field, Vec2 v) {
    // The comparison is negated because NaN fails every comparison: !(NaN <= limit) is true, so
    // NaN is refused too.
    for (float x : {v.x, v.y})
        if (!(std::abs(x) <= kMaxCoordinate))
            return fail(field, "is out of range: " + number(x) + " (must lie within ±" +
                                   number(kMaxCoordinate) + " m)");
    return *this;
}

FieldCheck& FieldCheck::size(const char* field, float v) {
    if (!(v > 0 && v <= kMaxSize))
        return fail(field, "is out of range: " + number(v) + " (must be above 0 and at most " +
                               number(kMaxSize) + " m)");
    return *this;
}

FieldCheck& FieldCheck::range(const char* field, float v, float lo, float hi) {
    if (!(v >= lo && v <= hi))
        return fail(field, "is out of range: " + number(v) + " (must be a number from " + number(lo) +
                               " to " + number(hi) + ")");
    return *this;
}

}  // namespace eng::physics_detail
