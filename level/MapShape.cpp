/*
 * Answers length and height questions about a map from its stored pieces and finish flag, without
 * changing them.
 */
#include "level/MapShape.h"

#include <algorithm>
#include <cmath>

#include "level/MapLimits.h"
#include "level/MapPiece.h"

float MapShape::length() const {
    return std::isfinite(finishX) ? std::max(0.0f, finishX) : MapLimits::kCourseRight;
}

float MapShape::groundAt(float x) const {
    float from = x - MapLimits::kCourseLeft;  // the row's left end
    // Written as a negation so that a NaN x also returns 0.
    if (!(from >= 0) || pieces.empty()) return 0;
    auto i = static_cast<size_t>(from / MapPiece::kWidth);
    if (i >= pieces.size()) return 0;
    float local = from - static_cast<float>(i) * MapPiece::kWidth;  // 0 .. 4 along the piece
    // x = -10.5 is 7.5 from the left end: piece 1, local 3.5, k = 3, t = 0.5, halfway between h[3]
    // and h[4]. The cap keeps k + 1 within the five heights.
    auto k = std::min<size_t>(3, static_cast<size_t>(local));
    float t = local - static_cast<float>(k);
    const auto& h = pieces[i].heights;
    return h[k] + (h[k + 1] - h[k]) * t;
}

std::pair<float, float> MapShape::heightRange() const {
    if (pieces.empty()) return {0, 0};
    float lo = pieces.front().heights[0], hi = lo;
    for (const Piece& p : pieces)
        for (float h : p.heights) lo = std::min(lo, h), hi = std::max(hi, h);
    return {lo, hi};
}
