#pragma once
// A UI slider: value between minValue and maxValue shown by a fill element (its anchorMax.x follows the
// value) and a handle (its anchors' x follow the value). A pointer pressed on it drags the value.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Slider : public Component {
public:
    float value = 0;  ///< between minValue and maxValue
    float minValue = 0;
    float maxValue = 1;
    bool interactable = true;       ///< false: pointers do not drag it
    Ref<RectTransform> fillRect;    ///< grows from the left with the value (none: no fill)
    Ref<RectTransform> handleRect;  ///< moves with the value (none: no handle)

    /// (value − min) / (max − min), 0..1.
    float normalizedValue() const;
    void setNormalizedValue(float v);
    /// Moves fill and handle to the value (the canvas calls it each layout).
    void refresh();

    static void describe(Fields<Slider>& f) {
        f("value", &Slider::value);
        f("minValue", &Slider::minValue);
        f("maxValue", &Slider::maxValue);
        f("interactable", &Slider::interactable);
        f("fillRect", &Slider::fillRect);
        f("handleRect", &Slider::handleRect);
    }
};

}  // namespace eng
