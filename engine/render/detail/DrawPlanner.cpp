#include "engine/render/detail/DrawPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shader.h"
#include "engine/render/ShaderParams.h"
#include "engine/render/Texture.h"

namespace eng::render_detail {

namespace {

Texture* coverageTexture(const Shader::Coverage& c, const DrawState& s) {
    Texture* t = s.texture(c.texture);
    return t ? t : Texture::white().get();
}

Vec2 coverageOffset(const Shader::Coverage& c, const DrawState& s) {
    if (c.offset.empty()) return {};
    const ShaderParams::Value* v = s.param(c.offset);
    if (!v || !std::holds_alternative<Vec4>(*v)) return {};
    Vec4 o = std::get<Vec4>(*v);
    return {o.x, o.y};
}

/// The texel rows (or columns) lo..hi that a pixel at texture coordinate c may blend (smooth: filtered
/// between neighbours), one more on each side against rounding.
void texels(float c, int size, bool smooth, int& lo, int& hi) {
    float s = c * static_cast<float>(size);
    int base = static_cast<int>(std::floor(smooth ? s - 0.5f : s));
    lo = base - 1;
    hi = base + (smooth ? 2 : 1);
}

}  // namespace

bool DrawPlanner::sameState(const DrawState& a, const DrawState& b) {
    return a.shader == b.shader && a.material == b.material && a.block == b.block &&
           a.mainTexture == b.mainTexture && a.premultiplied == b.premultiplied;
}

DrawPlanner::Px DrawPlanner::toTarget(const Mat4& vp, const Vertex& v, float w, float h) {
    const float* m = vp.m;
    float cx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    float cy = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (cw == 0) cw = 1;
    return {(cx / cw * 0.5f + 0.5f) * w, (cy / cw * 0.5f + 0.5f) * h};
}

double DrawPlanner::clippedArea(const Px (&quad)[4], float w, float h) {
    // Sutherland–Hodgman against the four sides (a quad clipped by four sides keeps at most eight corners),
    // then the shoelace formula.
    Px poly[8], next[8];
    int n = 4;
    std::copy(std::begin(quad), std::end(quad), poly);
    auto clip = [&](auto inside, auto cross) {
        int m = 0;
        for (int i = 0; i < n; ++i) {
            Px a = poly[i], b = poly[(i + 1) % n];
            bool ia = inside(a), ib = inside(b);
            if (ia) next[m++] = a;
            if (ia != ib) next[m++] = cross(a, b);
        }
        std::copy(next, next + m, poly);
        n = m;
    };
    auto atX = [](Px a, Px b, float x) { return Px{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Px a, Px b, float y) { return Px{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    clip([](Px p) { return p.x >= 0; }, [&](Px a, Px b) { return atX(a, b, 0); });
    clip([&](Px p) { return p.x <= w; }, [&](Px a, Px b) { return atX(a, b, w); });
    clip([](Px p) { return p.y >= 0; }, [&](Px a, Px b) { return atY(a, b, 0); });
    clip([&](Px p) { return p.y <= h; }, [&](Px a, Px b) { return atY(a, b, h); });
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        Px a = poly[i], b = poly[(i + 1) % n];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

bool DrawPlanner::outside(const Px (&p)[4], float reach) const {
    // A vertex moved by up to reach world units along x and y moves by at most this many px.
    const float* m = viewProj_.m;
    const float mx = (std::abs(m[0]) + std::abs(m[4])) * reach * static_cast<float>(width_) / 2;
    const float my = (std::abs(m[1]) + std::abs(m[5])) * reach * static_cast<float>(height_) / 2;
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Px& c : p) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return x0 - mx >= static_cast<float>(width_) || x1 + mx <= 0 || y0 - my >= static_cast<float>(height_) ||
           y1 + my <= 0;
}

void DrawPlanner::plan(const DrawList& list, size_t first, size_t last, const Mat4& viewProj, int width,
                       int height, const Shader* defaultShader, bool cropping, Figures figures,
                       const DrawPlanner* later) {
    first_ = first;
    last_ = last;
    width_ = width;
    height_ = height;
    defaultShader_ = defaultShader;
    cropping_ = cropping;
    viewProj_ = viewProj;
    plans_.assign(last - first, Plan{});
    spans_.clear();
    covered_.assign(static_cast<size_t>(height), 0);
    tilesX_ = (width + kTile - 1) / kTile;
    tilesY_ = (height + kTile - 1) / kTile;
    tileCover_.assign(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_), 0);
    anyTile_ = false;
    occluders_.clear();
    if (later && cropping && later->width_ == width && later->height_ == height) {
        covered_ = later->covered_;
        occluders_ = later->occluders_;
        tileCover_ = later->tileCover_;
        anyTile_ = later->anyTile_;
    }
    const auto& items = list.items();
    const Vertex* verts = list.vertices().data();
    const float tw = static_cast<float>(width), th = static_cast<float>(height);
    // Back to front: what a later opaque full-width row hides, an earlier quad need not draw.
    for (size_t n = last; n-- > first;) {
        const Vertex* v = verts + items[n].firstVertex;
        Px p[4];
        for (int k = 0; k < 4; ++k) p[k] = toTarget(viewProj, v[k], tw, th);
        planItem(list, n, p, figures);
    }
}

void DrawPlanner::planItem(const DrawList& list, size_t n, const Px (&p)[4], Figures figures) {
    const auto& items = list.items();
    const DrawList::Item& item = items[n];
    Plan& plan = plans_[n - first_];
    const Vertex* v = list.vertices().data() + item.firstVertex;
    const float tw = static_cast<float>(width_), th = static_cast<float>(height_);
    const double targetPx = static_cast<double>(tw) * th;
    const Shader* shader = item.state.shader ? item.state.shader : defaultShader_;
    const Shader::Coverage* cov = cropping_ && shader ? shader->coverage() : nullptr;
    // Quads that lie wholly outside the picture, even with the vertex shader's reach, are left out. A shader
    // that declares its coverage draws its quads where they are put.
    const float reach = shader ? std::max(shader->reach(), cov ? 0.0f : -1.0f) : -1.0f;
    if (cropping_ && reach >= 0 && outside(p, reach)) {
        plan.kind = Plan::Kind::Skip;
        return;
    }
    const float eps = 1e-3f;
    const bool aligned = std::abs(p[0].y - p[1].y) < eps && std::abs(p[3].y - p[2].y) < eps &&
                         std::abs(p[0].x - p[3].x) < eps && std::abs(p[1].x - p[2].x) < eps;
    if (item.state.opaque && cropping_) {
        // Drawn without blending; when it is a screen-aligned rectangle it hides what is under it.
        plan.blend = false;
        const double a = clippedArea(p, tw, th);
        figures.drawnPx += a;
        if (aligned && a > 0)
            addOccluder({std::min(p[0].x, p[1].x), std::max(p[0].x, p[1].x), std::min(p[0].y, p[3].y),
                         std::max(p[0].y, p[3].y)});
        return;
    }
    const bool square = aligned && v[0].v == v[1].v && v[2].v == v[3].v && v[0].u == v[3].u &&
                        v[1].u == v[2].u && std::abs(p[3].y - p[0].y) > eps &&
                        std::abs(p[1].x - p[0].x) > eps;
    const double area = clippedArea(p, tw, th);
    // Large quads are always worth cutting; smaller ones when that breaks no batch.
    const bool batched = (n > first_ && sameState(items[n - 1].state, item.state)) ||
                         (n + 1 < last_ && sameState(items[n + 1].state, item.state));
    const bool worth = area >= targetPx / 8 || (area >= targetPx / 256 && !batched);
    const Texture* tex = cov && square && worth ? coverageTexture(*cov, item.state) : nullptr;
    if (!tex || tex->rowCover().empty()) {
        figures.drawnPx += area;
        if (area >= 0.5 * targetPx) ++figures.blendedFullscreen;
        return;
    }
    cutIntoSpans(v, p, *tex, coverageOffset(*cov, item.state), plan, figures);
}

void DrawPlanner::cutIntoSpans(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, Plan& plan,
                               Figures figures) {
    const double targetPx = static_cast<double>(width_) * static_cast<double>(height_);
    float alphaMin = 1, alphaMax = 0;
    for (int k = 0; k < 4; ++k) {
        alphaMin = std::min(alphaMin, v[k].a);
        alphaMax = std::max(alphaMax, v[k].a);
    }
    // Columns: with a clamped texture, those left and right of its visible columns show nothing.
    const float qx0 = std::min(p[0].x, p[1].x), qx1 = std::max(p[0].x, p[1].x);
    int c0 = std::max(0, static_cast<int>(std::ceil(qx0 - 0.5f)));
    int c1 = std::min(width_ - 1, static_cast<int>(std::floor(qx1 - 0.5f)));
    if (tex.wrapMode() == WrapMode::Clamp && c0 <= c1) trimColumns(v, p, tex, offset, c0, c1);
    const int r0 = std::max(0, static_cast<int>(std::ceil(std::min(p[0].y, p[3].y) - 0.5f)));
    const int r1 = std::min(height_ - 1, static_cast<int>(std::floor(std::max(p[0].y, p[3].y) - 0.5f)));
    if (c1 < c0 || r1 < r0 || alphaMax <= 0) {
        plan.kind = Plan::Kind::Skip;
        return;
    }
    const bool opaqueColour = alphaMin >= 1;
    const bool fullWidth = qx0 < 0.5f && qx1 > static_cast<float>(width_) - 0.5f && c0 == 0 &&
                           c1 == width_ - 1;  // every pixel centre
    rowActions(v, p, tex, offset, opaqueColour, r0, r1);
    if (fullWidth && opaqueColour)
        for (int py = r0; py <= r1; ++py)
            if (actions_[static_cast<size_t>(py - r0)] == Opaque) covered_[static_cast<size_t>(py)] = 1;
    if (!cutIntoBands(v, p, tex, offset, opaqueColour, plan, c0, c1, r0)) addSpans(plan, c0, c1, r0);
    if (anyTile_) leaveOutHiddenTiles(plan);
    // Its opaque spans hide what was drawn before them.
    for (uint32_t k = 0; k < plan.spanCount; ++k)
        if (const Span sp = spans_[plan.firstSpan + k]; !sp.blend)
            addOccluder({static_cast<float>(sp.x0), static_cast<float>(sp.x1), static_cast<float>(sp.y0),
                         static_cast<float>(sp.y1)});
    // What is drawn: the quad within the scissor rectangles.
    double blended = 0;
    for (uint32_t k = 0; k < plan.spanCount; ++k) {
        const Span& sp = spans_[plan.firstSpan + k];
        const float dx = std::max(
            0.0f, std::min(qx1, static_cast<float>(sp.x1)) - std::max(qx0, static_cast<float>(sp.x0)));
        double a = static_cast<double>(dx) * (sp.y1 - sp.y0);
        figures.drawnPx += a;
        if (sp.blend) blended += a;
    }
    if (blended >= 0.5 * targetPx) ++figures.blendedFullscreen;
}

void DrawPlanner::trimColumns(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset, int& c0,
                              int& c1) const {
    const int texW = tex.width();
    const bool smooth = tex.filter();
    const int vis0 = tex.visibleColumns().first, vis1 = tex.visibleColumns().second;
    const float xA = p[0].x, xB = p[1].x, uA = v[0].u, uB = v[1].u;
    auto shows = [&](int px) {
        float t = (static_cast<float>(px) + 0.5f - xA) / (xB - xA);
        int lo = 0, hi = 0;
        texels(uA + t * (uB - uA) + offset.x, texW, smooth, lo, hi);
        return std::clamp(hi, 0, texW - 1) >= vis0 && std::clamp(lo, 0, texW - 1) <= vis1;
    };
    while (c0 <= c1 && !shows(c0)) ++c0;
    while (c1 >= c0 && !shows(c1)) --c1;
}

void DrawPlanner::rowActions(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset,
                             bool opaqueColour, int r0, int r1) {
    const auto& rows = tex.rowCover();
    const int texH = static_cast<int>(rows.size());
    const bool repeatY = tex.wrapMode() == WrapMode::Repeat;
    const bool smooth = tex.filter();
    const float yA = p[0].y, yB = p[3].y, vA = v[0].v, vB = v[3].v;
    actions_.assign(static_cast<size_t>(r1 - r0 + 1), Skip);
    for (int py = r0; py <= r1; ++py) {
        if (covered_[static_cast<size_t>(py)]) continue;
        float t = (static_cast<float>(py) + 0.5f - yA) / (yB - yA);
        int lo = 0, hi = 0;
        texels(vA + t * (vB - vA) + offset.y, texH, smooth, lo, hi);
        bool allClear = true, allOpaque = true;
        for (int r = lo; r <= hi; ++r) {
            int idx = repeatY ? ((r % texH) + texH) % texH : std::clamp(r, 0, texH - 1);
            RowCover c = rows[static_cast<size_t>(idx)];
            allClear &= c == RowCover::Clear;
            allOpaque &= c == RowCover::Opaque;
        }
        if (allClear) continue;
        actions_[static_cast<size_t>(py - r0)] = allOpaque && opaqueColour ? Opaque : Blend;
    }
}

bool DrawPlanner::cutIntoBands(const Vertex* v, const Px (&p)[4], const Texture& tex, Vec2 offset,
                               bool opaqueColour, Plan& plan, int c0, int c1, int r0) {
    const auto& columns = tex.columnCover();
    const int texW = tex.width(), texH = static_cast<int>(tex.rowCover().size());
    const int bandPx = std::max(kMinBand, (width_ / kMaxBands + kTile - 1) / kTile * kTile);
    if (columns.size() != static_cast<size_t>(texW) || tex.wrapMode() == WrapMode::Repeat ||
        c1 - c0 + 1 < 2 * bandPx)
        return false;
    const bool smooth = tex.filter();
    const bool wrapX = tex.wrapMode() != WrapMode::Clamp;
    const float xA = p[0].x, xB = p[1].x, uA = v[0].u, uB = v[1].u;
    const float yA = p[0].y, yB = p[3].y, vA = v[0].v, vB = v[3].v;
    const int m = static_cast<int>(actions_.size());
    // The texel rows each row of the quad samples, clamped as the texture clamps them.
    rowTexels_.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
        const float t = (static_cast<float>(r0 + i) + 0.5f - yA) / (yB - yA);
        int lo = 0, hi = 0;
        texels(vA + t * (vB - vA) + offset.y, texH, smooth, lo, hi);
        rowTexels_[static_cast<size_t>(i)] = {std::clamp(lo, 0, texH - 1), std::clamp(hi, 0, texH - 1)};
    }
    // Per band of columns (on the tile grid), the rows that are opaque or clear in every texel column it
    // samples; bands that come out alike are one.
    bands_.clear();
    bandActions_.clear();
    double blendBefore = 0, blendAfter = 0, opaqueAfter = 0;
    for (int x0 = c0; x0 <= c1;) {
        const int x1 = std::min(c1 + 1, (x0 / bandPx + 1) * bandPx);
        auto uAt = [&](int px) {
            return uA + (static_cast<float>(px) + 0.5f - xA) / (xB - xA) * (uB - uA) + offset.x;
        };
        int lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
        texels(uAt(x0), texW, smooth, lo0, hi0);
        texels(uAt(x1 - 1), texW, smooth, lo1, hi1);
        int lo = std::min(lo0, lo1), hi = std::max(hi0, hi1);
        if (!wrapX) {
            lo = std::clamp(lo, 0, texW - 1);
            hi = std::clamp(hi, 0, texW - 1);
        } else if (hi - lo + 1 >= texW) {
            lo = 0;
            hi = texW - 1;
        }
        int opaque = texH, visible = 0;
        for (int c = lo; c <= hi; ++c) {
            const ColumnCover& cc = columns[static_cast<size_t>(((c % texW) + texW) % texW)];
            opaque = std::min(opaque, cc.opaque);
            visible = std::max(visible, cc.visible);
        }
        const size_t at = bandActions_.size();
        for (int i = 0; i < m; ++i) {
            uint8_t a = actions_[static_cast<size_t>(i)];
            const auto [tlo, thi] = rowTexels_[static_cast<size_t>(i)];
            if (a == Blend && tlo >= visible)
                a = Skip;
            else if (a == Blend && opaqueColour && thi < opaque)
                a = Opaque;
            const double w = x1 - x0;
            if (actions_[static_cast<size_t>(i)] == Blend) blendBefore += w;
            if (a == Blend) blendAfter += w;
            if (a == Opaque && actions_[static_cast<size_t>(i)] == Blend) opaqueAfter += w;
            bandActions_.push_back(a);
        }
        if (!bands_.empty() &&
            std::equal(bandActions_.begin() + static_cast<std::ptrdiff_t>(at), bandActions_.end(),
                       bandActions_.begin() + static_cast<std::ptrdiff_t>(at) - m)) {
            bands_.back().second = x1;  // the same as the band before: it grows
            bandActions_.resize(at);
        } else {
            bands_.push_back({x0, x1});
        }
        x0 = x1;
    }
    if (bands_.size() < 2) return false;
    // Spans: runs of rows within each band.
    const uint32_t firstSpan = static_cast<uint32_t>(spans_.size());
    for (size_t b = 0; b < bands_.size(); ++b) {
        const uint8_t* a = bandActions_.data() + b * static_cast<size_t>(m);
        for (int i = 0; i < m;) {
            int j = i;
            while (j < m && a[j] == a[i]) ++j;
            if (a[i] != Skip)
                spans_.push_back({bands_[b].first, bands_[b].second, r0 + i, r0 + j, a[i] == Blend});
            i = j;
        }
    }
    const size_t count = spans_.size() - firstSpan;
    // Worth it when the blending it saves (a blended px costs about a third more than an opaque one, one
    // left out all of it) pays for the draws it adds.
    const double saved = (blendBefore - blendAfter - opaqueAfter) + kBlendShare * opaqueAfter;
    if (count > kMaxPieces || saved < kPxPerDraw * static_cast<double>(count)) {
        spans_.resize(firstSpan);
        return false;
    }
    plan.kind = count ? Plan::Kind::Spans : Plan::Kind::Skip;
    plan.firstSpan = firstSpan;
    plan.spanCount = static_cast<uint32_t>(count);
    return true;
}

void DrawPlanner::addSpans(Plan& plan, int c0, int c1, int r0) {
    std::vector<uint8_t>& action = actions_;
    // Short opaque runs between blended rows are blended too (the same picture, fewer draws).
    const size_t m = action.size();
    for (size_t i = 0; i < m;) {
        size_t j = i;
        while (j < m && action[j] == action[i]) ++j;
        if (action[i] == Opaque && j - i < 16 && i > 0 && j < m && action[i - 1] == Blend &&
            action[j] == Blend)
            std::fill(action.begin() + static_cast<std::ptrdiff_t>(i),
                      action.begin() + static_cast<std::ptrdiff_t>(j), Blend);
        i = j;
    }
    plan.kind = Plan::Kind::Spans;
    plan.firstSpan = static_cast<uint32_t>(spans_.size());
    for (size_t i = 0; i < m;) {
        size_t j = i;
        while (j < m && action[j] == action[i]) ++j;
        if (action[i] != Skip)
            spans_.push_back(
                {c0, c1 + 1, r0 + static_cast<int>(i), r0 + static_cast<int>(j), action[i] == Blend});
        i = j;
    }
    plan.spanCount = static_cast<uint32_t>(spans_.size()) - plan.firstSpan;
    if (plan.spanCount > 6) {
        // A picture of many bands: one blended span from its first drawn row to its last.
        Span whole{c0, c1 + 1, spans_[plan.firstSpan].y0, spans_.back().y1, true};
        spans_.resize(plan.firstSpan);
        spans_.push_back(whole);
        plan.spanCount = 1;
    }
    if (plan.spanCount == 0) plan.kind = Plan::Kind::Skip;
}

void DrawPlanner::leaveOutHiddenTiles(Plan& plan) {
    if (plan.kind != Plan::Kind::Spans) return;
    // Each span cut along the tile rows into runs of columns whose tiles are not all hidden; a run in the
    // next tile row over the same columns extends the one below.
    pieces_.clear();
    double hiddenPx = 0;
    for (uint32_t k = 0; k < plan.spanCount; ++k) {
        const Span sp = spans_[plan.firstSpan + k];
        const size_t rowStart = pieces_.size();
        size_t below = rowStart, belowEnd = rowStart;  // the runs of the tile row below
        for (int ty = sp.y0 / kTile; ty * kTile < sp.y1; ++ty) {
            const int ya = std::max(sp.y0, ty * kTile), yb = std::min(sp.y1, (ty + 1) * kTile);
            const size_t here = pieces_.size();
            for (int tx = sp.x0 / kTile; tx * kTile < sp.x1;) {
                const bool hidden = tileCover_[static_cast<size_t>(ty * tilesX_ + tx)] != 0;
                int end = tx;
                while (end * kTile < sp.x1 &&
                       (tileCover_[static_cast<size_t>(ty * tilesX_ + end)] != 0) == hidden)
                    ++end;
                if (hidden)
                    hiddenPx +=
                        static_cast<double>(std::min(sp.x1, end * kTile) - std::max(sp.x0, tx * kTile)) *
                        (yb - ya);
                else
                    pieces_.push_back(
                        {std::max(sp.x0, tx * kTile), std::min(sp.x1, end * kTile), ya, yb, sp.blend});
                tx = end;
            }
            // The same runs as the row below: that row's pieces grow instead.
            const size_t n = pieces_.size() - here;
            bool same = n == belowEnd - below && n > 0;
            for (size_t i = 0; same && i < n; ++i)
                same = pieces_[here + i].x0 == pieces_[below + i].x0 &&
                       pieces_[here + i].x1 == pieces_[below + i].x1;
            if (same) {
                for (size_t i = 0; i < n; ++i) pieces_[below + i].y1 = yb;
                pieces_.resize(here);
            } else {
                below = here;
                belowEnd = pieces_.size();
            }
        }
    }
    // Only worth it when each draw call it adds leaves out enough px (a draw call costs the driver about
    // what a few hundred px cost the rasteriser), and not at the price of a great many draw calls.
    const double added = static_cast<double>(pieces_.size()) - plan.spanCount;
    if (hiddenPx <= 0 || hiddenPx < kPxPerDraw * added || pieces_.size() > kMaxPieces) return;
    spans_.resize(plan.firstSpan);
    spans_.insert(spans_.end(), pieces_.begin(), pieces_.end());
    plan.spanCount = static_cast<uint32_t>(pieces_.size());
    if (plan.spanCount == 0) plan.kind = Plan::Kind::Skip;
}

void DrawPlanner::addOccluder(Occluder o) {
    occluders_.push_back(o);
    // Tiles whose every pixel centre it covers are hidden from what is drawn before it.
    const int ty0 = std::clamp(static_cast<int>(o.y0) / kTile, 0, tilesY_),
              ty1 = std::clamp(static_cast<int>(o.y1) / kTile + 1, 0, tilesY_);
    const int tx0 = std::clamp(static_cast<int>(o.x0) / kTile, 0, tilesX_),
              tx1 = std::clamp(static_cast<int>(o.x1) / kTile + 1, 0, tilesX_);
    for (int ty = ty0; ty < ty1; ++ty) {
        const float top = static_cast<float>(std::min(height_, (ty + 1) * kTile)) - 0.5f;
        if (o.y0 > static_cast<float>(ty * kTile) + 0.5f || o.y1 < top) continue;
        for (int tx = tx0; tx < tx1; ++tx) {
            const float right = static_cast<float>(std::min(width_, (tx + 1) * kTile)) - 0.5f;
            if (o.x0 > static_cast<float>(tx * kTile) + 0.5f || o.x1 < right) continue;
            tileCover_[static_cast<size_t>(ty * tilesX_ + tx)] = 1;
            anyTile_ = true;
        }
    }
    const float w = static_cast<float>(width_);
    const int r0 = std::max(0, static_cast<int>(std::ceil(o.y0 - 0.5f)));
    const int r1 = std::min(height_ - 1, static_cast<int>(std::floor(o.y1 - 0.5f)));
    for (int py = r0; py <= r1; ++py) {
        if (covered_[static_cast<size_t>(py)]) continue;
        const float yc = static_cast<float>(py) + 0.5f;
        intervals_.clear();
        for (const Occluder& k : occluders_)
            if (k.y0 <= yc && yc <= k.y1) intervals_.push_back({k.x0, k.x1});
        std::sort(intervals_.begin(), intervals_.end());
        // Every pixel centre of the row, 0.5 to w - 0.5, inside the union without a gap.
        float reach = 0.5f;
        for (auto [a, b] : intervals_) {
            if (a > reach + 1e-3f) break;
            reach = std::max(reach, b);
        }
        if (reach >= w - 0.5f) covered_[static_cast<size_t>(py)] = 1;
    }
}

}  // namespace eng::render_detail
