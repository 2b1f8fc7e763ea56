#include "level/TerrainCurve.h"

#include <algorithm>
#include <cmath>

namespace terrain {

using eng::Vec2;

Vec2 innerHeights(Vec2 a, Vec2 b) {
    float d = std::fabs(a.y - b.y);
    float q = d > 0 ? d / (4 / d) : 0;
    return a.y > b.y ? Vec2{a.y - q, b.y + q} : Vec2{a.y + q, b.y - q};
}

Vec2 segmentPoint(Vec2 a, Vec2 b, float t) {
    Vec2 c = innerHeights(a, b);
    float cx = (a.x + b.x) / 2;
    float m = 1 - t;
    float w0 = m * m * m, w1 = 3 * t * m * m, w2 = 3 * t * t * m, w3 = t * t * t;
    return {w0 * a.x + (w1 + w2) * cx + w3 * b.x, w0 * a.y + w1 * c.x + w2 * c.y + w3 * b.y};
}

float solveT(Vec2 a, Vec2 b, float x) {
    float span = b.x - a.x;
    float u = std::clamp((x - a.x) / (span > 1e-6f ? span : 1e-6f), 0.0f, 1.0f);
    // x(t) = x0 + span (t^3 - 1.5 t^2 + 1.5 t); with t = s + 0.5 this is s^3 + 0.75 s + (0.5 - u) = 0,
    // whose one real root Cardano's formula gives.
    float r = (u - 0.5f) * 0.5f;
    float root = std::sqrt(r * r + 1.0f / 64);
    return std::clamp(std::cbrt(r + root) + std::cbrt(r - root) + 0.5f, 0.0f, 1.0f);
}

float surfaceHeight(const std::array<Vec2, 5>& p, float x) {
    size_t k = 0;
    while (k < 3 && x > p[k + 1].x) ++k;
    return segmentPoint(p[k], p[k + 1], solveT(p[k], p[k + 1], x)).y;
}

}  // namespace terrain
