#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/FontCache.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"

namespace eng {

DR_COMPONENT(Text);

/// Where a w × h box sits in r for an alignment (shared with the GUI labels).
Rect alignBox(Rect r, float w, float h, Text::Alignment a) {
    int col = static_cast<int>(a) % 3, row = static_cast<int>(a) / 3;
    float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.xMax() - w;
    float y = row == 0 ? r.yMax() - h : row == 1 ? r.y + (r.height - h) / 2 : r.y;
    return {x, y, w, h};
}

const std::string& Text::shownText() {
    UiModule* ui = engine().module<UiModule>();
    if (!ui) return text;
    const TextCatalogue& texts = ui->texts();
    if (texts.generation() != shownGeneration_ || text != shownFor_) {
        shownFor_ = text;
        shown_ = texts.translate(text);
        shownGeneration_ = texts.generation();
    }
    return shown_;
}

void Text::populate(DrawList& list, const DrawState& base, const Camera& camera) {
    auto* rt = getComponent<RectTransform>();
    if (!rt || text.empty()) return;
    float ppu = pixelsPerUnit(camera);
    int px = static_cast<int>(std::lround(fontSize * ppu));
    if (px < 1) return;
    UiModule* ui = engine().module<UiModule>();
    if (!ui) {
        if (!noFontsLogged_)
            log::error("Text \"" + node().path() +
                       "\": the engine has no UI module to render fonts; not drawn");
        noFontsLogged_ = true;
        return;
    }
    FontCache& fonts = ui->fonts();
    shownText();
    // Lines of several line up as the text does in its box: left, centred or right.
    const auto lines = static_cast<FontCache::LineAlign>(static_cast<int>(alignment) % 3);
    picture_ = fonts.get(shown_, px, 0, lines);
    if (!picture_) return;
    Rect rect = rt->rect();
    if (shown_ != text && rect.width > 0 && static_cast<float>(picture_->width()) > rect.width * ppu) {
        // A translation longer than the text the rect was made for is drawn smaller, to fit.
        int fit = static_cast<int>(static_cast<float>(px) * rect.width * ppu /
                                   static_cast<float>(picture_->width()));
        px = std::max(fit, std::min(px, 8));
        if (auto smaller = fonts.get(shown_, px, 0, lines)) picture_ = smaller;
    }
    float w = static_cast<float>(picture_->width()) / ppu, h = static_cast<float>(picture_->height()) / ppu;
    Rect box = alignBox(rect, w, h, alignment);
    DrawState st = base;
    st.shader = shaderOr("Shaders/Text");
    st.material = material.get();
    const Mat4& m = node().localToWorld();
    Vertex v[4];
    outline_.reset();
    if (outlineWidth > 0) {
        int o = std::max(1, static_cast<int>(std::lround(outlineWidth * ppu)));
        outline_ = fonts.get(shown_, px, o, lines);
        if (outline_) {
            // The outlined picture is o px larger on every side; drawn first, it lies under the glyphs.
            float ow = static_cast<float>(outline_->width()) / ppu;
            float oh = static_cast<float>(outline_->height()) / ppu;
            Rect ob{box.x - (ow - w) / 2, box.y - (oh - h) / 2, ow, oh};
            st.mainTexture = outline_.get();
            DrawList::corners(m, ob, {0, 0, 1, 1}, outlineColor, v);
            list.addQuad(st, v);
        }
    }
    st.mainTexture = picture_.get();
    DrawList::corners(m, box, {0, 0, 1, 1}, color, v);
    list.addQuad(st, v);
}

}  // namespace eng
