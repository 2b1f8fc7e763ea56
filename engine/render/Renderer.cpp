#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/ShaderParams.h"
#include "engine/render/Texture.h"
#include "engine/render/detail/Gl.h"

namespace eng {

namespace {

struct Px {
    float x, y;
};

/// A vertex's position in px of a target.
Px toTarget(const Mat4& vp, const Vertex& v, float w, float h) {
    const float* m = vp.m;
    float cx = m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12];
    float cy = m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13];
    float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
    if (cw == 0) cw = 1;
    return {(cx / cw * 0.5f + 0.5f) * w, (cy / cw * 0.5f + 0.5f) * h};
}

/// The area of a convex quad clipped to [0, w] × [0, h] (Sutherland–Hodgman, then the shoelace formula).
double clippedArea(const Px (&quad)[4], float w, float h) {
    std::vector<Px> poly(std::begin(quad), std::end(quad)), next;
    auto clip = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            Px a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    auto atX = [](Px a, Px b, float x) { return Px{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    auto atY = [](Px a, Px b, float y) { return Px{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    clip([](Px p) { return p.x >= 0; }, [&](Px a, Px b) { return atX(a, b, 0); });
    clip([&](Px p) { return p.x <= w; }, [&](Px a, Px b) { return atX(a, b, w); });
    clip([](Px p) { return p.y >= 0; }, [&](Px a, Px b) { return atY(a, b, 0); });
    clip([&](Px p) { return p.y <= h; }, [&](Px a, Px b) { return atY(a, b, h); });
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        Px a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return std::abs(twice) / 2;
}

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

void addTextures(const ShaderParams* p, std::vector<Texture*>& out) {
    if (!p) return;
    for (const auto& param : p->params())
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(&param.value); t && *t) out.push_back(t->get());
}

}  // namespace

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (vao_ && generation_ == gl::contextGeneration()) {
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
        if (fbo_) {
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &fboTexture_);
        }
    }
}

void Renderer::setRenderScale(float scale) {
    renderScale_ = std::isfinite(scale) ? std::clamp(scale, 0.5f, 1.0f) : 1.0f;
}

double Renderer::textureMegabytes() const {
    size_t own = fbo_ && generation_ == gl::contextGeneration()
                     ? static_cast<size_t>(fboW_) * static_cast<size_t>(fboH_) * 4
                     : 0;
    return static_cast<double>(Texture::totalResidentBytes() + own) / 1e6;
}

void Renderer::resetFigures(const Engine& engine) {
    drawCalls_ = 0;
    quads_ = 0;
    drawnPx_ = 0;
    blendedFullscreen_ = 0;
    screenPx_ = static_cast<double>(engine.screen().width()) * engine.screen().height();
}

void Renderer::drawScreen(Engine& engine, DrawList& list) {
    ensureGl(engine);
    int w = engine.screen().width(), h = engine.screen().height();
    Mat4 px;
    px.m[0] = 2.0f / static_cast<float>(w);
    px.m[5] = 2.0f / static_cast<float>(h);
    px.m[12] = -1;
    px.m[13] = -1;
    glBindVertexArray(vao_);
    sortList(list);
    drawItems(list, 0, list.items().size(), px, static_cast<float>(engine.time().time()), {w, h});
}

void Renderer::ensureGl(Engine& engine) {
    if (!defaultShader_) defaultShader_ = engine.assets().load<Shader>("Shaders/Sprite");
    if (vao_ && generation_ == gl::contextGeneration()) return;
    generation_ = gl::contextGeneration();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    auto attrib = [](GLuint index, GLint n, size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, n, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(offset));
    };
    attrib(0, 3, offsetof(Vertex, x));
    attrib(1, 2, offsetof(Vertex, u));
    attrib(2, 4, offsetof(Vertex, r));
    attrib(3, 2, offsetof(Vertex, lx));
    attrib(4, 2, offsetof(Vertex, axx));
    attrib(5, 2, offsetof(Vertex, ayx));
    indexQuads_ = 0;
    vboBytes_ = 0;
    fbo_ = fboTexture_ = 0;
    fboW_ = fboH_ = 0;
}

bool Renderer::ensureScaledTarget(int w, int h) {
    if (fbo_ && fboW_ == w && fboH_ == h) return true;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &fboTexture_);
    }
    glBindTexture(GL_TEXTURE_2D, fboTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fboTexture_, 0);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    fboW_ = w;
    fboH_ = h;
    return ok;
}

void Renderer::render(Engine& engine) {
    ensureGl(engine);
    resetFigures(engine);
    // Pictures nothing has drawn for a while go back to the driver, once a second at most: what stays on the
    // GPU is what the scene shows now, however long the run.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRelease_ >= std::chrono::seconds(1)) {
        Texture::releaseIdle(kTextureIdleSeconds);
        lastRelease_ = now;
    }
    const int w = engine.screen().width(), h = engine.screen().height();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    float time = static_cast<float>(engine.time().time());

    std::vector<Camera*> cams;
    for (Camera* c : Camera::all(engine.scene()))
        if (c->isActiveAndEnabled()) cams.push_back(c);
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (lists_.size() < cams.size()) lists_.resize(cams.size());
    for (size_t k = 0; k < cams.size(); ++k) {
        DrawList& list = lists_[k];
        list.clear();
        list.setTrimming(cropping_);
        uint32_t mask = cams[k]->cullingMask;
        engine.scene().forEachActive([&](Component& comp) {
            if (!((mask >> comp.node().layer()) & 1u)) return;
            if (auto* d = dynamic_cast<Drawable*>(&comp)) d->draw(list, *cams[k]);
        });
        sortList(list);
    }
    auto clearTo = [](Color c) {
        glClearColor(c.x, c.y, c.z, c.w);
        glClear(GL_COLOR_BUFFER_BIT);
    };

    // The world of every camera into the smaller picture, that picture onto the screen, then the canvases.
    auto worldEnd = [](DrawList& list) {
        auto& items = list.items();
        return static_cast<size_t>(std::find_if(items.begin(), items.end(),
                                                [](const DrawList::Item& i) { return i.state.pass > 0; }) -
                                   items.begin());
    };
    bool anyWorld = false;
    for (size_t k = 0; k < cams.size(); ++k) anyWorld |= worldEnd(lists_[k]) > 0;
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * renderScale_)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * renderScale_)));
    // Without world quads (a menu drawn on canvases) there is nothing to gain from the smaller picture.
    const bool scaled = anyWorld && (sw < w || sh < h) && ensureScaledTarget(sw, sh);
    if (!scaled) {
        if (fbo_ && renderScale_ >= 1) {  // back at full scale: the smaller picture is not needed any more
            glDeleteFramebuffers(1, &fbo_);
            glDeleteTextures(1, &fboTexture_);
            fbo_ = fboTexture_ = 0;
            fboW_ = fboH_ = 0;
        }
        glViewport(0, 0, w, h);
        if (cams.empty()) clearTo({0, 0, 0, 1});
        for (size_t k = 0; k < cams.size(); ++k) {
            if (cams[k]->clearColor) clearTo(cams[k]->backgroundColor);
            drawItems(lists_[k], 0, lists_[k].items().size(), cams[k]->viewProjection(), time, {w, h});
        }
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, sw, sh);
    clearTo({0, 0, 0, 1});
    for (size_t k = 0; k < cams.size(); ++k) {
        if (cams[k]->clearColor) clearTo(cams[k]->backgroundColor);
        drawItems(lists_[k], 0, worldEnd(lists_[k]), cams[k]->viewProjection(), time, {sw, sh});
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ++drawCalls_;
    drawnPx_ += static_cast<double>(w) * h;
    glViewport(0, 0, w, h);
    for (size_t k = 0; k < cams.size(); ++k)
        drawItems(lists_[k], worldEnd(lists_[k]), lists_[k].items().size(), cams[k]->viewProjection(), time,
                  {w, h});
}

void Renderer::sortList(DrawList& list) {
    auto& items = list.items();
    std::sort(items.begin(), items.end(), [](const DrawList::Item& a, const DrawList::Item& b) {
        const DrawState &x = a.state, &y = b.state;
        if (x.pass != y.pass) return x.pass < y.pass;
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.order != y.order) return x.order < y.order;
        if (x.z != y.z) return x.z > y.z;
        return a.seq < b.seq;
    });
}

bool Renderer::sameState(const DrawState& a, const DrawState& b) {
    return a.shader == b.shader && a.material == b.material && a.block == b.block &&
           a.mainTexture == b.mainTexture;
}

void Renderer::planItems(DrawList& list, size_t first, size_t last, const Mat4& viewProj, Target target) {
    const auto& items = list.items();
    const Vertex* verts = list.vertices().data();
    const float tw = static_cast<float>(target.width), th = static_cast<float>(target.height);
    const double targetPx = static_cast<double>(tw) * th;
    plans_.assign(last - first, Plan{});
    spans_.clear();
    covered_.assign(static_cast<size_t>(target.height), 0);
    occluders_.clear();
    enum Action : uint8_t { Skip, Blend, Opaque };
    std::vector<uint8_t>& action = actions_;

    // Back to front: what a later opaque full-width row hides, an earlier quad need not draw.
    for (size_t n = last; n-- > first;) {
        const DrawList::Item& item = items[n];
        Plan& plan = plans_[n - first];
        const Vertex* v = verts + item.firstVertex;
        Px p[4];
        for (int k = 0; k < 4; ++k) p[k] = toTarget(viewProj, v[k], tw, th);
        Shader* shader = item.state.shader ? item.state.shader : defaultShader_.get();
        const Shader::Coverage* cov = cropping_ && shader ? shader->coverage() : nullptr;
        const float eps = 1e-3f;
        const bool aligned = std::abs(p[0].y - p[1].y) < eps && std::abs(p[3].y - p[2].y) < eps &&
                             std::abs(p[0].x - p[3].x) < eps && std::abs(p[1].x - p[2].x) < eps;
        if (item.state.opaque && cropping_) {
            // Drawn without blending; when it is a screen-aligned rectangle it hides what is under it.
            plan.blend = false;
            const double a = clippedArea(p, tw, th);
            drawnPx_ += a;
            if (aligned && a > 0)
                addOccluder({std::min(p[0].x, p[1].x), std::max(p[0].x, p[1].x), std::min(p[0].y, p[3].y),
                             std::max(p[0].y, p[3].y)},
                            target);
            continue;
        }
        const bool square = aligned && v[0].v == v[1].v && v[2].v == v[3].v && v[0].u == v[3].u &&
                            v[1].u == v[2].u && std::abs(p[3].y - p[0].y) > eps &&
                            std::abs(p[1].x - p[0].x) > eps;
        const double area = clippedArea(p, tw, th);
        // Large quads are always worth cutting; smaller ones when that breaks no batch.
        const bool batched = (n > first && sameState(items[n - 1].state, item.state)) ||
                             (n + 1 < last && sameState(items[n + 1].state, item.state));
        const bool worth = area >= targetPx / 8 || (area >= targetPx / 256 && !batched);
        Texture* tex = cov && square && worth ? coverageTexture(*cov, item.state) : nullptr;
        if (!tex || tex->rowCover().empty()) {
            if (cov && area <= 0 && !batched) {
                plan.kind = Plan::Kind::Skip;  // off the picture (its vertices are where they were put)
                continue;
            }
            drawnPx_ += area;
            if (area >= 0.5 * targetPx) ++blendedFullscreen_;
            continue;
        }
        float alphaMin = 1, alphaMax = 0;
        for (int k = 0; k < 4; ++k) {
            alphaMin = std::min(alphaMin, v[k].a);
            alphaMax = std::max(alphaMax, v[k].a);
        }
        const auto& rows = tex->rowCover();
        const int texH = static_cast<int>(rows.size()), texW = tex->width();
        const bool repeatX = tex->wrapMode() != WrapMode::Clamp,
                   repeatY = tex->wrapMode() == WrapMode::Repeat;
        const bool smooth = tex->filter();
        const Vec2 offset = coverageOffset(*cov, item.state);
        // The texel rows (or columns) a pixel at texture coordinate c may blend, one more on each side
        // against rounding.
        auto texels = [&](float c, int size, int& lo, int& hi) {
            float s = c * static_cast<float>(size);
            int base = static_cast<int>(std::floor(smooth ? s - 0.5f : s));
            lo = base - 1;
            hi = base + (smooth ? 2 : 1);
        };

        // Columns: with a clamped texture, those left and right of its visible columns show nothing.
        const float qx0 = std::min(p[0].x, p[1].x), qx1 = std::max(p[0].x, p[1].x);
        int c0 = std::max(0, static_cast<int>(std::ceil(qx0 - 0.5f)));
        int c1 = std::min(target.width - 1, static_cast<int>(std::floor(qx1 - 0.5f)));
        // Plain variables, not a structured binding: clang 14 cannot capture those in a lambda.
        const int vis0 = tex->visibleColumns().first, vis1 = tex->visibleColumns().second;
        if (!repeatX && c0 <= c1) {
            const float xA = p[0].x, xB = p[1].x, uA = v[0].u, uB = v[1].u;
            auto shows = [&](int px) {
                float t = (static_cast<float>(px) + 0.5f - xA) / (xB - xA);
                int lo = 0, hi = 0;
                texels(uA + t * (uB - uA) + offset.x, texW, lo, hi);
                return std::clamp(hi, 0, texW - 1) >= vis0 && std::clamp(lo, 0, texW - 1) <= vis1;
            };
            while (c0 <= c1 && !shows(c0)) ++c0;
            while (c1 >= c0 && !shows(c1)) --c1;
        }
        const int r0 = std::max(0, static_cast<int>(std::ceil(std::min(p[0].y, p[3].y) - 0.5f)));
        const int r1 =
            std::min(target.height - 1, static_cast<int>(std::floor(std::max(p[0].y, p[3].y) - 0.5f)));
        if (c1 < c0 || r1 < r0 || alphaMax <= 0) {
            plan.kind = Plan::Kind::Skip;
            continue;
        }
        const bool opaqueColour = alphaMin >= 1;
        const bool fullWidth =
            qx0 < 0.5f && qx1 > tw - 0.5f && c0 == 0 && c1 == target.width - 1;  // every pixel centre
        const float yA = p[0].y, yB = p[3].y, vA = v[0].v, vB = v[3].v;
        action.assign(static_cast<size_t>(r1 - r0 + 1), Skip);
        for (int py = r0; py <= r1; ++py) {
            if (covered_[static_cast<size_t>(py)]) continue;
            float t = (static_cast<float>(py) + 0.5f - yA) / (yB - yA);
            int lo = 0, hi = 0;
            texels(vA + t * (vB - vA) + offset.y, texH, lo, hi);
            bool allClear = true, allOpaque = true;
            for (int r = lo; r <= hi; ++r) {
                int idx = repeatY ? ((r % texH) + texH) % texH : std::clamp(r, 0, texH - 1);
                RowCover c = rows[static_cast<size_t>(idx)];
                allClear &= c == RowCover::Clear;
                allOpaque &= c == RowCover::Opaque;
            }
            if (allClear) continue;
            action[static_cast<size_t>(py - r0)] = allOpaque && opaqueColour ? Opaque : Blend;
        }
        if (fullWidth && opaqueColour)
            for (int py = r0; py <= r1; ++py)
                if (action[static_cast<size_t>(py - r0)] == Opaque) covered_[static_cast<size_t>(py)] = 1;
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
        // What is drawn: the quad within the scissor rectangles.
        const float dx =
            std::max(0.0f, std::min(qx1, static_cast<float>(c1 + 1)) - std::max(qx0, static_cast<float>(c0)));
        double blended = 0;
        for (uint32_t k = 0; k < plan.spanCount; ++k) {
            const Span& sp = spans_[plan.firstSpan + k];
            double a = static_cast<double>(dx) * (sp.y1 - sp.y0);
            drawnPx_ += a;
            if (sp.blend) blended += a;
        }
        if (blended >= 0.5 * targetPx) ++blendedFullscreen_;
    }
}

void Renderer::addOccluder(Occluder o, Target target) {
    occluders_.push_back(o);
    const float w = static_cast<float>(target.width);
    const int r0 = std::max(0, static_cast<int>(std::ceil(o.y0 - 0.5f)));
    const int r1 = std::min(target.height - 1, static_cast<int>(std::floor(o.y1 - 0.5f)));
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

void Renderer::drawItems(DrawList& list, size_t first, size_t last, const Mat4& viewProj, float time,
                         Target target) {
    if (last <= first) return;
    auto& items = list.items();
    const size_t count = last - first;

    // Every picture this list draws is decoded (in parallel) and uploaded before the first draw.
    needed_.clear();
    for (size_t i = first; i < last; ++i) {
        const DrawState& s = items[i].state;
        if (i > first && s.material == items[i - 1].state.material && s.block == items[i - 1].state.block &&
            s.mainTexture == items[i - 1].state.mainTexture)
            continue;
        if (s.mainTexture) needed_.push_back(s.mainTexture);
        addTextures(s.material, needed_);
        addTextures(s.block, needed_);
    }
    Texture::makeResident(needed_);
    planItems(list, first, last, viewProj, target);

    staging_.resize(count * 4);
    const Vertex* src = list.vertices().data();
    for (size_t i = 0; i < count; ++i)
        std::memcpy(&staging_[i * 4], src + items[first + i].firstVertex, 4 * sizeof(Vertex));
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = staging_.size() * sizeof(Vertex);
    if (bytes > vboBytes_) {
        vboBytes_ = std::max(bytes, vboBytes_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboBytes_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staging_.data());
    if (count > indexQuads_) {
        indexQuads_ = std::max(count, indexQuads_ * 2);
        std::vector<uint32_t> idx(indexQuads_ * 6);
        for (uint32_t q = 0; q < indexQuads_; ++q) {
            const uint32_t b = q * 4, o = q * 6;
            idx[o] = b;
            idx[o + 1] = b + 1;
            idx[o + 2] = b + 2;
            idx[o + 3] = b;
            idx[o + 4] = b + 2;
            idx[o + 5] = b + 3;
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)),
                     idx.data(), GL_STATIC_DRAW);
    }

    auto drawRange = [&](size_t from, size_t n) {
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(from * 6 * sizeof(uint32_t)));
        ++drawCalls_;
    };
    bool blending = true;
    auto setBlend = [&](bool on) {
        if (on == blending) return;
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        blending = on;
    };
    size_t i = 0;
    while (i < count) {
        const Plan& plan = plans_[i];
        if (plan.kind == Plan::Kind::Skip) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        if (plan.kind == Plan::Kind::Whole)
            while (j < count && plans_[j].kind == Plan::Kind::Whole && plans_[j].blend == plan.blend &&
                   sameState(items[first + j].state, items[first + i].state))
                ++j;
        const DrawState& s = items[first + i].state;
        Shader* shader = s.shader ? s.shader : defaultShader_.get();
        if (shader && shader->use()) {
            applyUniforms(*shader, s, viewProj, time);
            quads_ += static_cast<int>(j - i);
            if (plan.kind == Plan::Kind::Whole) {
                setBlend(plan.blend);
                drawRange(i, j - i);
            } else {
                glEnable(GL_SCISSOR_TEST);
                for (uint32_t k = 0; k < plan.spanCount; ++k) {
                    const Span& sp = spans_[plan.firstSpan + k];
                    setBlend(sp.blend);
                    glScissor(sp.x0, sp.y0, sp.x1 - sp.x0, sp.y1 - sp.y0);
                    drawRange(i, 1);
                }
                glDisable(GL_SCISSOR_TEST);
            }
        }
        i = j;
    }
    setBlend(true);
}

void Renderer::applyUniforms(Shader& shader, const DrawState& s, const Mat4& viewProj, float time) {
    int unit = 0;
    for (const Shader::Uniform& u : shader.uniforms()) {
        if (u.name == "u_viewProj") {
            glUniformMatrix4fv(u.location, 1, GL_FALSE, viewProj.m);
            continue;
        }
        if (u.name == "_Time") {
            glUniform4f(u.location, time / 20, time, time * 2, time * 3);
            continue;
        }
        const ShaderParams::Value* v = s.param(u.name);
        switch (u.type) {
            case Shader::UniformType::Float:
                glUniform1f(u.location, v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : 0.0f);
                break;
            case Shader::UniformType::Vec2:
            case Shader::UniformType::Vec4: {
                bool st = u.name.size() > 3 && u.name.ends_with("_ST");
                Vec4 x = v && std::holds_alternative<Vec4>(*v) ? std::get<Vec4>(*v)
                                                               : (st ? Vec4{1, 1, 0, 0} : Vec4{});
                if (u.type == Shader::UniformType::Vec2)
                    glUniform2f(u.location, x.x, x.y);
                else
                    glUniform4f(u.location, x.x, x.y, x.z, x.w);
                break;
            }
            case Shader::UniformType::Texture: {
                Texture* t = nullptr;
                if (u.name != "_MainTex" && v && std::holds_alternative<std::shared_ptr<Texture>>(*v))
                    t = std::get<std::shared_ptr<Texture>>(*v).get();
                if (!t) t = s.mainTexture;
                if (!t) t = Texture::white().get();
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                t->bind();
                glUniform1i(u.location, unit);
                ++unit;
                break;
            }
            default:
                break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace eng
