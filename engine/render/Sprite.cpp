/*
 * Builds sprites from a texture, a pixel rectangle, a pivot and a scale. load() fetches the
 * texture under the sprite's own path, takes pivot and scale from the sidecar, and ends in
 * create().
 */
#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

namespace eng {

std::shared_ptr<Sprite> Sprite::load(AssetSource& src) {
    auto tex = src.assets.load<Texture>(src.path);
    if (!tex) return nullptr;
    Vec2 pivot{0.5f, 0.5f};
    float ppu = 100;
    Json meta = Texture::readSidecar(src);
    // A pivot that is not exactly two numbers leaves the centre in place.
    if (const Json* p = meta.get("pivot");
        p && p->isArray() && p->items().size() == 2 && p->items()[0].isNumber() && p->items()[1].isNumber())
        pivot = {static_cast<float>(p->items()[0].asNumber()), static_cast<float>(p->items()[1].asNumber())};
    if (const Json* p = meta.get("ppu"); p && p->isNumber() && p->asNumber() > 0)
        ppu = static_cast<float>(p->asNumber());
    return create(std::move(tex), pivot, ppu);
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    // size() divides by this, so zero or less becomes 100.
    s->ppu_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return s;
}

std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Vec2 pivot, float pixelsPerUnit) {
    // Measured before the move below empties texture; without one the rect is 1 x 1.
    Rect r{0, 0, static_cast<float>(texture ? texture->width() : 1),
           static_cast<float>(texture ? texture->height() : 1)};
    return create(std::move(texture), r, pivot, pixelsPerUnit);
}

// A 32 x 32 rect at (64, 0) in a 128 x 128 texture gives (0.5, 0, 0.75, 0.25).
Vec4 Sprite::uv() const {
    float w = texture_ ? static_cast<float>(texture_->width()) : 1;
    float h = texture_ ? static_cast<float>(texture_->height()) : 1;
    return {rect_.x / w, rect_.y / h, rect_.xMax() / w, rect_.yMax() / h};
}

}  // namespace eng
