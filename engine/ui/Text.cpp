#include "engine/ui/Text.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/RectTransform.h"

namespace eng {

DR_COMPONENT(Text);

/// Where a w × h box sits in r for an alignment (shared with the GUI labels).
Rect alignBox(Rect r, float w, float h, Text::Alignment a) {
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
    float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
    return {x, y, w, h};
}

void Text::populate(DrawList& list, const DrawState& base, const Camera& camera) {
    auto* rt = getComponent<RectTransform>();
    if (!rt || text.empty()) return;
    float ppu = pixelsPerUnit(camera);
    int px = static_cast<int>(std::lround(fontSize * ppu));
    if (px < 1) return;
    picture_ = FontCache::instance().get(text, px);
    if (!picture_) return;
    float w = static_cast<float>(picture_->width()) / ppu, h = static_cast<float>(picture_->height()) / ppu;
    DrawState st = base;
    st.shader = shaderOr("Shaders/Text");
    st.material = material.get();
    st.mainTexture = picture_.get();
    Vertex v[4];
    DrawList::corners(node().localToWorld(), alignBox(rt->rect(), w, h, alignment), {0, 0, 1, 1}, color, v);
    list.addQuad(st, v);
}

}  // namespace eng
