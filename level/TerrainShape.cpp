#include "level/TerrainShape.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/render/DrawShapes.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderParams.h"
#include "engine/render/Texture.h"
#include "level/TerrainCurve.h"

namespace terrain {

using namespace eng;

DR_DRAW_SHAPE(terrain, addPieceQuads);

namespace {

Vec4 vectorParam(const DrawState& s, std::string_view name) {
    const ShaderParams::Value* v = s.param(name);
    return v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v) : Vec4{};
}

float floatParam(const DrawState& s, std::string_view name) {
    const ShaderParams::Value* v = s.param(name);
    return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f;
}

/// Whether every texel of the ground texture is opaque (unknown until its pixels were first seen: no).
bool solidGround(const DrawState& s) {
    Texture* t = s.texture("_Texture2DCenter");
    if (!t) return true;  // the shader samples white
    const auto& rows = t->rowCover();
    return !rows.empty() &&
           std::all_of(rows.begin(), rows.end(), [](RowCover c) { return c == RowCover::Opaque; });
}

}  // namespace

void addPieceQuads(DrawList& list, const DrawState& state, const Mat4& m, Rect r, Vec4 uv, Color c) {
    std::array<Vec2, 5> p;
    static constexpr const char* kNames[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
    for (size_t i = 0; i < 5; ++i) {
        Vec4 v = vectorParam(state, kNames[i]);
        p[i] = {v.x, v.y};
    }
    const float rise = std::max(floatParam(state, "_Height"), 0.0f);
    const float strip = floatParam(state, "_texHeight");
    const float soft = std::max(floatParam(state, "_over"), 1e-3f);
    if (r.width <= 0 || !std::isfinite(rise)) return;

    // Column edges: the rectangle's ends and every collider sample between them.
    const float x0 = r.x * kBlockPerLocal, x1 = r.xMax() * kBlockPerLocal;
    std::array<float, 18> xs{}, h{};  // the ends and at most 16 samples between them
    size_t n = 0;
    xs[n++] = x0;
    for (size_t k = 0; k < 4; ++k)
        for (int q = 1; q <= 4; ++q) {
            float x = segmentPoint(p[k], p[k + 1], static_cast<float>(q) / 4).x;
            if (x > xs[n - 1] + 1e-4f && x < x1 - 1e-4f && n < xs.size() - 1) xs[n++] = x;
        }
    xs[n++] = x1;
    float lowest = INFINITY;
    for (size_t j = 0; j < n; ++j) {
        h[j] = surfaceHeight(p, xs[j]);
        if (!std::isfinite(h[j])) return;  // points that make no curve draw nothing
        lowest = std::min(lowest, h[j]);
    }
    const float solidTop = lowest - kSolidMargin, bottom = lowest - kDepth;

    const Vec3 ax = m.transformVector({1, 0, 0}), ay = m.transformVector({0, 1, 0});
    // A vertex at block (bx, by), its texture coordinates following the rectangle's.
    auto vertex = [&](float bx, float by) {
        float lx = bx / kBlockPerLocal, ly = by / kBlockPerLocal;
        float fu = (lx - r.x) / r.width, fv = r.height != 0 ? (ly - r.y) / r.height : 0;
        Vec3 w = m.transformPoint({lx, ly, 0});
        return Vertex{w.x,
                      w.y,
                      w.z,
                      uv.x + fu * (uv.z - uv.x),
                      uv.y + fv * (uv.w - uv.y),
                      c.x,
                      c.y,
                      c.z,
                      c.w,
                      lx,
                      ly,
                      ax.x,
                      ax.y,
                      ay.x,
                      ay.y};
    };
    DrawState ground = state;
    ground.opaque = c.w >= 1 && solidGround(state);
    // Opaque ground needs nothing cut along the edge: the shader's variant "ground" draws it, and below the
    // reach of the grass strip the variant "deep" draws only the ground picture.
    float groundTop = bottom;
    if (Shader* deep = ground.opaque && state.shader ? state.shader->variant("deep") : nullptr) {
        const float band = std::max(strip + rise, 1e-3f);
        groundTop = std::clamp(lowest - ((1 + soft) * band - rise) - kStripMargin, bottom, solidTop);
        if (groundTop > bottom) {
            DrawState d = ground;
            d.shader = deep;
            Vertex q[4] = {vertex(x0, bottom), vertex(x1, bottom), vertex(x1, groundTop),
                           vertex(x0, groundTop)};
            list.addQuad(d, q);
        }
    }
    if (Shader* plain = ground.opaque && state.shader ? state.shader->variant("ground") : nullptr)
        ground.shader = plain;
    if (groundTop < solidTop) {
        Vertex q[4] = {vertex(x0, groundTop), vertex(x1, groundTop), vertex(x1, solidTop),
                       vertex(x0, solidTop)};
        list.addQuad(ground, q);
    }
    DrawState edge = state;
    edge.opaque = false;
    for (size_t j = 0; j + 1 < n; ++j) {
        Vertex col[4] = {vertex(xs[j], solidTop), vertex(xs[j + 1], solidTop),
                         vertex(xs[j + 1], h[j + 1] + rise + kTopMargin),
                         vertex(xs[j], h[j] + rise + kTopMargin)};
        list.addQuad(edge, col);
    }
}

}  // namespace terrain
