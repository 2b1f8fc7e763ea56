#include "engine/ui/StaticGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"

namespace eng {

DR_COMPONENT(StaticGroup);

namespace {

struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T>
    void add(const T& v) {
        add(&v, sizeof v);
    }
};

bool allResident(const ShaderParams* p) {
    if (!p) return true;
    for (const auto& param : p->params())
        if (auto* t = std::get_if<std::shared_ptr<Texture>>(&param.value); t && *t && !(*t)->resident())
            return false;
    return true;
}

}  // namespace

bool StaticGroup::isLive(const Node& n) const {
    return std::any_of(live.begin(), live.end(), [&](const Ref<Node>& r) { return r.get() == &n; });
}

uint64_t StaticGroup::signature(const DrawList& still, int width, int height) {
    Hash h;
    for (const DrawList::Item& item : still.items()) {
        const DrawState& s = item.state;
        h.add(s.shader);
        h.add(s.material);
        h.add(s.material ? s.material->version() : 0);
        h.add(s.block);
        h.add(s.block ? s.block->version() : 0);
        h.add(s.mainTexture);
        h.add(s.layer);
        h.add(s.order);
        h.add(s.opaque);
    }
    for (const Vertex& v : still.vertices()) {
        const float rest[6] = {v.u, v.v, v.r, v.g, v.b, v.a};
        h.add(rest);
    }
    h.add(still.vertices().size());
    h.add(width);
    h.add(height);
    return h.h;
}

void StaticGroup::screenPlaces(const DrawList& still, const Mat4& viewProj, int width, int height,
                               std::vector<float>& out) {
    // Where the vertices land on the screen, not in the world: the canvas moves and scales with its camera,
    // the picture does not.
    out.clear();
    const float* m = viewProj.m;
    for (const Vertex& v : still.vertices()) {
        const float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        out.push_back((m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / cw * 0.5f * static_cast<float>(width));
        out.push_back((m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / cw * 0.5f *
                      static_cast<float>(height));
    }
}

bool StaticGroup::moved(const std::vector<float>& places) const {
    if (places.size() != bakedAt_.size()) return true;
    for (size_t i = 0; i < places.size(); ++i)
        if (!(std::abs(places[i] - bakedAt_[i]) <= kDrift)) return true;  // a NaN is a move too
    return false;
}

void StaticGroup::populate(DrawList& list, const DrawState& base, const Camera& camera, int& order) {
    // The still parts, in the canvas's order, into a list of their own.
    still_.clear();
    still_.setTrimming(list.trimming());
    DrawState own = base;
    int stillOrder = 0;
    auto addStill = [&](auto&& self, Node& n) -> void {
        Canvas::addGraphics(n, still_, own, camera, stillOrder);
        for (Node* c : n.children())
            if (c->activeSelf() && !isLive(*c)) self(self, *c);
    };
    addStill(addStill, node());
    bakeIfChanged(camera);
    DrawState at = base;
    at.order = order++;
    addPicture(list, at, camera);
    // The live parts over the picture, in the canvas's order.
    auto addLive = [&](auto&& self, Node& n) -> void {
        for (Node* c : n.children()) {
            if (!c->activeSelf()) continue;
            if (isLive(*c))
                Canvas::addSubtree(*c, list, base, camera, order);
            else
                self(self, *c);
        }
    };
    addLive(addLive, node());
}

void StaticGroup::bakeIfChanged(const Camera& camera) {
    Renderer* renderer = engine().module<Renderer>();
    if (!renderer) return;
    const int sw = engine().screen().width(), sh = engine().screen().height();
    const Mat4 vp = camera.viewProjection();
    const uint64_t sig = signature(still_, sw, sh);
    screenPlaces(still_, vp, sw, sh, places_);
    if (sig == baked_ && !moved(places_) && complete_ && (!picture_ || picture_->resident())) return;
    baked_ = sig;
    bakedAt_ = places_;
    ++bakes_;
    // The picture covers the screen px the still parts may touch, no more.
    float x0 = static_cast<float>(sw), y0 = static_cast<float>(sh), x1 = 0, y1 = 0;
    for (const Vertex& v : still_.vertices()) {
        const float* m = vp.m;
        const float cw = m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15];
        const float px =
            ((m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12]) / cw * 0.5f + 0.5f) * static_cast<float>(sw);
        const float py =
            ((m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13]) / cw * 0.5f + 0.5f) * static_cast<float>(sh);
        x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    // Its corner on the screen's grid of kTile px, so its opaque blocks are whole blocks of the screen too
    // (which hide what is drawn under them).
    auto down = [](int v) { return v - v % kTile; };
    box_ = {std::clamp(down(std::max(static_cast<int>(std::floor(x0)) - 1, 0)), 0, sw),
            std::clamp(down(std::max(static_cast<int>(std::floor(y0)) - 1, 0)), 0, sh),
            std::clamp(static_cast<int>(std::ceil(x1)) + 1, 0, sw),
            std::clamp(static_cast<int>(std::ceil(y1)) + 1, 0, sh)};
    tiles_.clear();
    const int bw = box_[2] - box_[0], bh = box_[3] - box_[1];
    if (bw <= 0 || bh <= 0) {
        picture_.reset();
        complete_ = true;
        return;
    }
    if (!picture_ || picture_->width() != bw || picture_->height() != bh) {
        picture_ = Texture::target(bw, bh);
        picture_->setFilter(false);  // drawn 1:1 on whole pixels: nearest is the same picture, for less
    }
    // The screen's projection, moved and scaled so that the box fills the picture.
    Mat4 boxed = vp;
    const float sx = static_cast<float>(sw) / static_cast<float>(bw),
                sy = static_cast<float>(sh) / static_cast<float>(bh);
    const float ox = sx - 1 - 2 * static_cast<float>(box_[0]) / static_cast<float>(bw);
    const float oy = sy - 1 - 2 * static_cast<float>(box_[1]) / static_cast<float>(bh);
    for (int c = 0; c < 4; ++c) {
        boxed.m[c * 4] = sx * vp.m[c * 4] + ox * vp.m[c * 4 + 3];
        boxed.m[c * 4 + 1] = sy * vp.m[c * 4 + 1] + oy * vp.m[c * 4 + 3];
    }
    const std::vector<uint8_t> px = renderer->drawToTexture(engine(), still_, boxed, *picture_);
    findTiles(px, bw, bh);
    // A picture not decoded yet (a start that does not wait) is drawn into it once it is.
    complete_ = std::all_of(still_.items().begin(), still_.items().end(), [](const DrawList::Item& i) {
        return (!i.state.mainTexture || i.state.mainTexture->resident()) && allResident(i.state.material) &&
               allResident(i.state.block);
    });
}

void StaticGroup::findTiles(const std::vector<uint8_t>& px, int w, int h) {
    // Each kTile x kTile block is clear, opaque or in between; runs of a kind along a row of blocks are one
    // rectangle, and a rectangle grows upward over the same run in the next row.
    if (px.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return;
    const int tw = (w + kTile - 1) / kTile, th = (h + kTile - 1) / kTile;
    std::vector<uint8_t> kind(static_cast<size_t>(tw) * static_cast<size_t>(th),
                              0);  // 0 clear, 1 opaque, 2 partial
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            bool any = false, all = true;
            for (int y = ty * kTile; y < std::min(h, (ty + 1) * kTile); ++y)
                for (int x = tx * kTile; x < std::min(w, (tx + 1) * kTile); ++x) {
                    const uint8_t a =
                        px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                           3];
                    any |= a != 0;
                    all &= a == 255;
                }
            kind[static_cast<size_t>(ty * tw + tx)] = all ? 1 : any ? 2 : 0;
        }
    std::vector<Tile> open;  // rectangles that reached the row below
    for (int ty = 0; ty < th; ++ty) {
        std::vector<Tile> row;
        for (int tx = 0; tx < tw;) {
            const uint8_t k = kind[static_cast<size_t>(ty * tw + tx)];
            int end = tx;
            while (end < tw && kind[static_cast<size_t>(ty * tw + end)] == k) ++end;
            if (k != 0)
                row.push_back({tx * kTile, ty * kTile, std::min(w, end * kTile),
                               std::min(h, (ty + 1) * kTile), k == 1});
            tx = end;
        }
        std::vector<Tile> next;
        for (Tile t : row) {
            auto same = std::find_if(open.begin(), open.end(), [&](const Tile& o) {
                return o.x0 == t.x0 && o.x1 == t.x1 && o.opaque == t.opaque && o.y1 == t.y0;
            });
            if (same != open.end()) {
                t.y0 = same->y0;
                open.erase(same);
            }
            next.push_back(t);
        }
        tiles_.insert(tiles_.end(), open.begin(), open.end());
        open.swap(next);
    }
    tiles_.insert(tiles_.end(), open.begin(), open.end());
    // Opaque ones first: the two kinds never overlap, and each kind is then one batch.
    std::stable_partition(tiles_.begin(), tiles_.end(), [](const Tile& t) { return t.opaque; });
}

void StaticGroup::addPicture(DrawList& list, const DrawState& base, const Camera& camera) {
    if (!picture_) return;
    const auto* canvas = node().getComponentInParent<Canvas>();
    const float depth = canvas ? canvas->planeDistance : 100;
    const float bw = static_cast<float>(picture_->width()), bh = static_cast<float>(picture_->height());
    DrawState st = base;
    st.shader = engine().assets().load<Shader>("Shaders/UI").get();
    st.mainTexture = picture_.get();
    st.premultiplied = true;
    for (const Tile& t : tiles_) {
        const float xs[2] = {static_cast<float>(t.x0), static_cast<float>(t.x1)};
        const float ys[2] = {static_cast<float>(t.y0), static_cast<float>(t.y1)};
        const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        Vertex v[4];
        for (int k = 0; k < 4; ++k) {
            const float x = xs[corner[k][0]], y = ys[corner[k][1]];
            const Vec3 w = camera.screenToWorldPoint(
                {static_cast<float>(box_[0]) + x, static_cast<float>(box_[1]) + y, depth});
            v[k] = {w.x, w.y, w.z, x / bw, y / bh, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1};
        }
        st.opaque = t.opaque;
        list.addQuad(st, v);
    }
}

}  // namespace eng
