/*
 * Works from a snapshot: capture() stores the controls' placement and their pictures' alphas, and
 * apply() derives the new placement from those stored values, so repeated calls do not add up.
 * fits() tries a scale on boxes computed by boxAt() without moving a node, and apply() writes to
 * the nodes once the scale is settled. The snapshot holds plain pointers, so the controls must
 * live as long as it is used.
 */
#include "frontend/TouchLayout.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void TouchLayout::capture(const std::vector<eng::Node*>& controls) {
    places_.clear();
    for (eng::Node* n : controls) {
        auto* rt = n ? n->getComponent<eng::RectTransform>() : nullptr;
        if (!rt) continue;
        Place p{rt, rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, n->localScale(), {}};
        for (eng::Image* img : n->getComponentsInChildren<eng::Image>(true))
            p.pictures.push_back({img, img->color.w});
        places_.push_back(std::move(p));
    }
}

// For example, in a 1920 x 1080 parent with both anchors and the pivot at (1, 0), position (-50,
// 40), sizeDelta 200 x 200, own scale 1 and s = 1.5: the pivot lands at (1845, 60), the drawn size
// is 300 x 300, and the box starts at (1545, 60).
eng::Rect TouchLayout::boxAt(const Place& p, float s, eng::Vec2 parentSize) {
    auto times = [](eng::Vec2 a, eng::Vec2 b) { return eng::Vec2{a.x * b.x, a.y * b.y}; };
    eng::Vec2 boxMin = times(p.anchorMin, parentSize), boxSize = times(p.anchorMax - p.anchorMin, parentSize);
    eng::Vec2 size = boxSize + p.rt->sizeDelta;
    eng::Vec2 at = boxMin + times(boxSize, p.pivot) + p.anchoredPosition * s;
    eng::Vec2 drawn{size.x * p.scale.x * s, size.y * p.scale.y * s};
    return {at.x - p.pivot.x * drawn.x, at.y - p.pivot.y * drawn.y, drawn.x, drawn.y};
}

bool TouchLayout::fits(float s, eng::Vec2 parentSize) const {
    std::vector<eng::Rect> boxes;
    for (const Place& p : places_) boxes.push_back(boxAt(p, s, parentSize));
    for (size_t i = 0; i < boxes.size(); ++i) {
        const eng::Rect& a = boxes[i];
        if (a.x < 0 || a.y < 0 || a.xMax() > parentSize.x || a.yMax() > parentSize.y) return false;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (places_[i].anchorMin == places_[j].anchorMin) continue;  // they grow together
            const eng::Rect& b = boxes[j];
            // Strict comparisons: boxes exactly kGap apart pass. Boxes 20 units apart sideways
            // fail if their heights also come within kGap.
            if (a.x < b.xMax() + kGap && b.x < a.xMax() + kGap && a.y < b.yMax() + kGap &&
                b.y < a.yMax() + kGap)
                return false;
        }
    }
    return true;
}

void TouchLayout::apply(const Look& look, eng::Vec2 parentSize) {
    // Above 1 the controls may leave the screen or meet the other corner's: step the scale down until they
    // fit (at 1 they stand as the scene places them).
    scale_ = look.size;
    while (scale_ > 1 && !fits(scale_, parentSize)) scale_ = std::max(1.0f, scale_ - 0.01f);
    for (const Place& p : places_) {
        eng::RectTransform& rt = *p.rt;
        rt.anchorMin = p.anchorMin;
        rt.anchorMax = p.anchorMax;
        rt.pivot = p.pivot;
        rt.anchoredPosition = p.anchoredPosition * scale_;
        // The anchors swap roles so that the minimum stays the smaller one: 0.1..0.3 becomes
        // 0.7..0.9.
        if (look.mirror) {
            rt.anchorMin.x = 1 - p.anchorMax.x;
            rt.anchorMax.x = 1 - p.anchorMin.x;
            rt.pivot.x = 1 - p.pivot.x;
            rt.anchoredPosition.x = -rt.anchoredPosition.x;
        }
        rt.node().setLocalScale({p.scale.x * scale_, p.scale.y * scale_, p.scale.z});
        rt.applyLayout();
        // Multiplies the captured alpha, so applying an opacity of 0.5 twice still gives half and
        // not a quarter.
        for (const Picture& pic : p.pictures) pic.image->color.w = pic.alpha * look.opacity;
    }
}
