#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture.h"

namespace eng {

const ShaderParams::Value* DrawState::param(std::string_view name) const {
    const ShaderParams::Value* v = block ? block->find(name) : nullptr;
    return v || !material ? v : material->find(name);
}

Texture* DrawState::texture(std::string_view name) const {
    const ShaderParams::Value* v = name == "_MainTex" ? nullptr : param(name);
    auto* t = v ? std::get_if<std::shared_ptr<Texture>>(v) : nullptr;
    return t && *t ? t->get() : mainTexture;
}

void DrawList::corners(const Mat4& m, Rect r, Vec4 uv, Color c, Vertex (&out)[4]) {
    const Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    const Vec2 tex[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    Vec3 ax = m.transformVector({1, 0, 0}), ay = m.transformVector({0, 1, 0});
    for (int i = 0; i < 4; ++i) {
        Vec3 w = m.transformPoint({local[i].x, local[i].y, 0});
        out[i] = {w.x, w.y,        w.z,        tex[i].x, tex[i].y, c.x,  c.y, c.z,
                  c.w, local[i].x, local[i].y, ax.x,     ax.y,     ay.x, ay.y};
    }
}

void DrawList::addTrimmed(const DrawState& s, const Mat4& m, Rect r, Vec4 uv, Color c, const Texture& trim) {
    const auto& rows = trim.rowColumns();
    const int h = static_cast<int>(rows.size()), w = trim.width();
    const float uLo = std::min(uv.x, uv.z), uHi = std::max(uv.x, uv.z);
    const float vLo = std::min(uv.y, uv.w), vHi = std::max(uv.y, uv.w);
    Vertex q[4];
    if (!trimming_ || h < 32 || w <= 0 || uLo < 0 || uHi > 1 || vLo < 0 || vHi > 1 || uv.x == uv.z ||
        uv.y == uv.w) {
        corners(m, r, uv, c, q);
        addQuad(s, q);
        return;
    }
    const int first = std::clamp(static_cast<int>(std::floor(vLo * static_cast<float>(h))), 0, h - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(vHi * static_cast<float>(h))), first + 1, h);
    const int bands = std::clamp((last - first) / 16, 1, 8);
    // Visible columns [lo, hi] of each band (hi < lo: nothing shows), widened by a texel for smooth sampling.
    std::pair<int, int> cols[8];
    for (int k = 0; k < bands; ++k) {
        const int a = first + (last - first) * k / bands, b = first + (last - first) * (k + 1) / bands;
        int lo = w, hi = -1;
        for (int row = std::max(a - 1, 0); row <= std::min(b, h - 1); ++row) {
            if (rows[static_cast<size_t>(row)].second < 0) continue;
            lo = std::min(lo, rows[static_cast<size_t>(row)].first);
            hi = std::max(hi, rows[static_cast<size_t>(row)].second);
        }
        cols[k] = hi < lo ? std::pair{w, -1} : std::pair{lo - 1, hi + 1};
    }
    // Neighbouring bands meet on one edge with the same two ends (a shared corner where one band is wider
    // would leave pixels along the edge drawn twice or not at all): the edge spans both bands' columns, and
    // each band is the trapezoid between its two edges.
    auto localX = [&](float u) { return r.x + (u - uv.x) / (uv.z - uv.x) * r.width; };
    auto localY = [&](float v) { return r.y + (v - uv.y) / (uv.w - uv.y) * r.height; };
    const Vec3 ax = m.transformVector({1, 0, 0}), ay = m.transformVector({0, 1, 0});
    auto vertex = [&](float u, float v) {
        const float lx = localX(u), ly = localY(v);
        const Vec3 p = m.transformPoint({lx, ly, 0});
        return Vertex{p.x, p.y, p.z, u, v, c.x, c.y, c.z, c.w, lx, ly, ax.x, ax.y, ay.x, ay.y};
    };
    auto edge = [&](int k, int& lo, int& hi) {  // the edge under band k (k == bands: the top)
        lo = w;
        hi = -1;
        for (int j : {k - 1, k})
            if (j >= 0 && j < bands && cols[j].second >= cols[j].first) {
                lo = std::min(lo, cols[j].first);
                hi = std::max(hi, cols[j].second);
            }
    };
    const bool flipU = uv.z < uv.x, flipV = uv.w < uv.y;
    for (int k = 0; k < bands; ++k) {
        if (cols[k].second < cols[k].first) continue;  // nothing shows in these rows
        const int a = first + (last - first) * k / bands, b = first + (last - first) * (k + 1) / bands;
        const float v0 = k == 0 ? vLo : static_cast<float>(a) / static_cast<float>(h);
        const float v1 = k == bands - 1 ? vHi : static_cast<float>(b) / static_cast<float>(h);
        int lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
        edge(k, lo0, hi0);
        edge(k + 1, lo1, hi1);
        auto u = [&](int col) {
            return std::clamp(static_cast<float>(col) / static_cast<float>(w), uLo, uHi);
        };
        // Corners bottom left, bottom right, top right, top left in the picture; a flip mirrors the quad.
        float ul0 = u(lo0), ur0 = u(hi0 + 1), ul1 = u(lo1), ur1 = u(hi1 + 1);
        if (flipU) {
            std::swap(ul0, ur0);
            std::swap(ul1, ur1);
        }
        float vb = v0, vt = v1;
        if (flipV) {
            std::swap(vb, vt);
            std::swap(ul0, ul1);
            std::swap(ur0, ur1);
        }
        Vertex band[4] = {vertex(ul0, vb), vertex(ur0, vb), vertex(ur1, vt), vertex(ul1, vt)};
        addQuad(s, band);
    }
}

}  // namespace eng
