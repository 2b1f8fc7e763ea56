#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"

namespace eng {

DR_COMPONENT(SpriteRenderer);

namespace {

/// Whether the rectangle (local units, placed by m) shows nothing in the camera's view, its corners moved by
/// up to reach world units either way.
bool outsideView(const Camera& camera, const Mat4& m, Rect r, float reach) {
    const Mat4 vp = camera.viewProjection();
    const float* c = vp.m;
    const float mx = (std::abs(c[0]) + std::abs(c[4])) * reach,
                my = (std::abs(c[1]) + std::abs(c[5])) * reach;
    const Vec2 local[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
    float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
    for (const Vec2& l : local) {
        const Vec3 w = m.transformPoint({l.x, l.y, 0});
        const float cw = c[3] * w.x + c[7] * w.y + c[11] * w.z + c[15];
        if (cw <= 0) return false;  // not an orthographic view: drawn as it is
        const float x = (c[0] * w.x + c[4] * w.y + c[8] * w.z + c[12]) / cw;
        const float y = (c[1] * w.x + c[5] * w.y + c[9] * w.z + c[13]) / cw;
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
    }
    return x0 - mx >= 1 || x1 + mx <= -1 || y0 - my >= 1 || y1 + my <= -1;
}

}  // namespace

std::shared_ptr<Material> SpriteRenderer::material() {
    if (!sharedMaterial) return nullptr;
    if (!ownsMaterial_) {
        sharedMaterial = sharedMaterial->instantiate();
        ownsMaterial_ = true;
    }
    return sharedMaterial;
}

void SpriteRenderer::setPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
}

void SpriteRenderer::setPropertySource(Component* owner, PropertySource* source) {
    sourceOwner_.reset(source ? owner : nullptr);
    source_ = owner ? source : nullptr;
}

const MaterialPropertyBlock& SpriteRenderer::currentBlock() const {
    if (Component* owner = sourceOwner_.get(); owner && owner->isActiveAndEnabled())
        source_->refreshProperties(block_);
    return block_;
}

Rect SpriteRenderer::localBounds() const {
    if (!sprite) return sharedMaterial ? Rect{-0.5f, -0.5f, 1, 1} : Rect{};
    Rect r = sprite->localBounds();
    if (drawMode == DrawMode::Tiled) {
        Vec2 p = sprite->pivot();
        r = {-p.x * size.x, -p.y * size.y, size.x, size.y};
    }
    return r;
}

void SpriteRenderer::draw(DrawList& list, const Camera& camera) {
    if (!sprite && !sharedMaterial) return;
    const MaterialPropertyBlock& block = currentBlock();
    Vec4 uv = sprite ? sprite->uv() : Vec4{0, 0, 1, 1};
    if (sprite && drawMode == DrawMode::Tiled) {
        Vec2 s = sprite->size();
        uv = {0, 0, s.x > 0 ? size.x / s.x : 1, s.y > 0 ? size.y / s.y : 1};
    }
    if (flipX) std::swap(uv.x, uv.z);
    if (flipY) std::swap(uv.y, uv.w);
    DrawState st;
    st.shader = sharedMaterial ? sharedMaterial->shader().get() : nullptr;
    st.material = sharedMaterial.get();
    st.block = block.empty() ? nullptr : &block;
    st.mainTexture = sprite ? sprite->texture().get() : nullptr;
    st.layer = sortingLayer;
    st.order = orderInLayer;
    const Mat4& m = node().localToWorld();
    st.z = m.m[14];
    if (DrawShape shape = st.shader ? st.shader->shape() : nullptr) {
        shape(list, st, m, localBounds(), uv, color);
        return;
    }
    // A sprite the camera does not see, however far its shader moves it, costs the renderer nothing.
    const float reach = st.shader ? st.shader->reach() : 0;  // the default sprite shader moves nothing
    if (list.trimming() && reach >= 0 && outsideView(camera, m, localBounds(), reach)) return;
    // Sprites whose shader keeps the transparent texels of a texture transparent leave out what shows
    // nothing.
    const Texture* trim = nullptr;
    if (drawMode == DrawMode::Simple) {
        if (!st.shader)
            trim = st.mainTexture;  // the default sprite shader: the sprite's texture times the colour
        else if (const std::string& name = st.shader->trimTexture(); !name.empty())
            trim = st.texture(name);
    }
    if (trim) {
        list.addTrimmed(st, m, localBounds(), uv, color, *trim);
        return;
    }
    Vertex v[4];
    DrawList::corners(m, localBounds(), uv, color, v);
    list.addQuad(st, v);
}

}  // namespace eng
