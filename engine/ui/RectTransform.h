#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle (Unity-style anchors), in the
// parent's local units. The canvas lays its elements out each frame: an element's object gets its local
// x and y from here (its z, rotation and scale stay as set).
//
//   anchor box  = parent rect's min + anchorMin / anchorMax × parent size
//   size        = anchor box size + sizeDelta
//   pivot point = anchor box min + anchor box size × pivot + anchoredPosition  (the object's local x, y)
//   rect()      = (−pivot × size, size), in the element's own local units
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace eng {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< fraction of the parent rect, (0, 0) = its bottom left
    Vec2 anchorMax{0.5f, 0.5f};  ///< fraction of the parent rect
    Vec2 pivot{0.5f, 0.5f};      ///< fraction of this rect at the object's origin
    Vec2 anchoredPosition;       ///< units (of the parent) from the anchor box's pivot point
    Vec2 sizeDelta{100, 100};    ///< units added to the anchor box's size

    /// This element's rectangle in its own local units (origin at the pivot).
    Rect rect() const;
    /// The parent element's rect, or an empty rect at the origin when the parent has none.
    Rect parentRect() const;
    /// Where the pivot lands in the parent's local units.
    Vec2 localPivotPosition() const;
    /// World corners: bottom left, top left, top right, bottom right.
    std::array<Vec3, 4> worldCorners() const;
    /// Moves the object to its laid-out local x, y (z kept). Returns true if it moved.
    bool applyLayout();
    /// True when the screen point (px from bottom left), seen at depth units in front of cam, lies inside
    /// rect(): left and bottom edges inside, right and top outside.
    bool containsScreenPoint(Vec2 screen, const class Camera& cam, float depth) const;

    static void describe(Fields<RectTransform>& f) {
        f("anchorMin", &RectTransform::anchorMin);
        f("anchorMax", &RectTransform::anchorMax);
        f("pivot", &RectTransform::pivot);
        f("anchoredPosition", &RectTransform::anchoredPosition);
        f("sizeDelta", &RectTransform::sizeDelta);
    }
};

}  // namespace eng
