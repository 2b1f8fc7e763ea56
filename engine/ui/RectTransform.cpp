/*
 * Computes a UI element's size and place from its anchors, pivot and parent rectangle. rect gives
 * the size and asks the parent only when the anchors differ, so a chain of stretching elements is
 * resolved upward on each call. applyLayout writes the pivot's place to the node; the world-space
 * queries first have the canvas lay out anything stale, since they read the node's transform.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace eng {

DR_COMPONENT(RectTransform);

Rect RectTransform::parentRect() const {
    Node* p = node().parent();
    RectTransform* rt = p ? p->getComponent<RectTransform>() : nullptr;
    return rt ? rt->rect() : Rect{};
}

Rect RectTransform::rect() const {
    // With its anchors together on both axes the element does not stretch with its parent (a canvas's own
    // rectangle, a fixed-size button): the parent's rect, which would be looked up, adds nothing.
    const bool stretches = anchorMin.x != anchorMax.x || anchorMin.y != anchorMax.y;
    Rect pr = stretches ? parentRect() : Rect{};
    // Anchors 0 to 1 in a parent 800 wide with sizeDelta.x -20 give a width of 780; a pivot of 0.5
    // then puts the left edge at -390.
    Vec2 size{pr.width * (anchorMax.x - anchorMin.x) + sizeDelta.x,
              pr.height * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::localPivotPosition() const {
    Rect pr = parentRect();
    // The parent's rect is relative to its own pivot, so its minimum is often negative: -400 for
    // width 800 and pivot 0.5, which puts anchor 0.5 at 0.
    Vec2 boxMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
    Vec2 boxSize{pr.width * (anchorMax.x - anchorMin.x), pr.height * (anchorMax.y - anchorMin.y)};
    return {boxMin.x + boxSize.x * pivot.x + anchoredPosition.x,
            boxMin.y + boxSize.y * pivot.y + anchoredPosition.y};
}

void RectTransform::placeCanvas() const {
    if (Canvas* c = node().getComponentInParent<Canvas>(); c && c->isActiveAndEnabled()) c->layoutIfStale();
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
    placeCanvas();
    Rect r = rect();
    const Mat4& m = node().localToWorld();
    return {m.transformPoint({r.x, r.y, 0}), m.transformPoint({r.x, r.yMax(), 0}),
            m.transformPoint({r.xMax(), r.yMax(), 0}), m.transformPoint({r.xMax(), r.y, 0})};
}

bool RectTransform::applyLayout() {
    Vec2 p = localPivotPosition();
    Vec3 cur = node().localPosition();
    if (cur.x == p.x && cur.y == p.y) return false;
    node().setLocalPosition({p.x, p.y, cur.z});
    return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen, const Camera& cam, float depth) const {
    placeCanvas();
    Vec3 world = cam.screenToWorldPoint({screen.x, screen.y, depth});
    // Testing in local space lets the plain rect test hold for a rotated or scaled element.
    Vec3 local = node().inverseTransformPoint(world);
    return rect().contains(local.xy());
}

}  // namespace eng
