#include "engine/render/SpriteRenderer.h"

#include <utility>

#include "engine/core/Node.h"
#include "engine/core/Registry.h"
#include "engine/render/Shader.h"

namespace eng {

DR_COMPONENT(SpriteRenderer);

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

void SpriteRenderer::draw(DrawList& list, const Camera&) {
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
