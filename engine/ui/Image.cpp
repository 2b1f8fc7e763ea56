/*
 * Turns a sprite, or a plain coloured rectangle, into one quad for the canvas's draw list.
 * populate starts from the RectTransform's rect and the sprite's texture coordinates, trims or
 * widens them by the image type, then places the corners through the node's world matrix. Without
 * a RectTransform nothing is drawn.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

DR_COMPONENT(Image);

std::shared_ptr<Material> Image::getMaterial() {
    if (!material) material = Material::create(engine().assets().load<Shader>("Shaders/UI"));
    return material;
}

void Image::setNativeSize() {
    auto* rt = getComponent<RectTransform>();
    if (!rt || !sprite) return;
    rt->sizeDelta = sprite->size();
    // Equal anchors make the anchor box empty, so sizeDelta alone is the size.
    rt->anchorMax = rt->anchorMin;
}

void Image::populate(DrawList& list, const DrawState& base, const Camera&) {
    auto* rt = getComponent<RectTransform>();
    if (!rt) return;
    Rect r = rt->rect();
    Vec4 uv = sprite ? sprite->uv() : Vec4{0, 0, 1, 1};
    if (type == Type::Filled) {
        float f = clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            r.width *= f;
            // Rect and texture are cut by the same fraction, so the picture is not squeezed: u
            // from 0.5 to 1 at fill 0.25 ends at 0.625.
            uv.z = uv.x + (uv.z - uv.x) * f;
        } else {
            r.height *= f;
            uv.w = uv.y + (uv.w - uv.y) * f;
        }
    }
    if (repeatSideways && sprite && type == Type::Simple && r.height > 0) {
        const Vec2 size = sprite->size();
        // As many widths of the sprite as the rect holds at the sprite's own aspect, about its middle (the
        // sprite's own shape, to rounding, is left as it is).
        const float widths = size.x > 0 && size.y > 0 ? (r.width / r.height) / (size.x / size.y) : 1;
        if (std::abs(widths - 1) > 1e-4f) {
            // A 200 x 100 rect with a square sprite gives widths 2, so u from 0 to 1 becomes -0.5
            // to 1.5.
            const float mid = (uv.x + uv.z) * 0.5f, half = (uv.z - uv.x) * 0.5f * widths;
            uv.x = mid - half;
            uv.z = mid + half;
        }
    }
    DrawState st = base;
    st.shader = shaderOr("Shaders/UI");
    st.material = material.get();
    st.mainTexture = sprite ? sprite->texture().get() : nullptr;
    Vertex v[4];
    DrawList::corners(node().localToWorld(), r, uv, color, v);
    list.addQuad(st, v);
}

}  // namespace eng
