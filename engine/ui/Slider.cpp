/*
 * Keeps a slider's value within its range and shows it by moving the anchors of the fill and
 * handle.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Registry.h"
#include "engine/ui/RectTransform.h"

namespace eng {

DR_COMPONENT(Slider);

float Slider::normalizedValue() const {
    float span = maxValue - minValue;
    // An empty range gives 0 instead of dividing by zero.
    return span != 0 ? clamp01((value - minValue) / span) : 0;
}

void Slider::setNormalizedValue(float v) {
    value = minValue + clamp01(v) * (maxValue - minValue);
}

void Slider::refresh() {
    // Ordered bounds, as std::clamp needs low <= high and minValue may exceed maxValue.
    value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin.x = 0;
        f->anchorMax.x = n;
    }
    if (RectTransform* h = handleRect.get()) {
        h->anchorMin.x = n;
        h->anchorMax.x = n;
    }
}

}  // namespace eng
