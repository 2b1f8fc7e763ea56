/*
 * Counts the pointers holding the button and lets only the first press and the last release change
 * the tint and run reactions. With two fingers the count goes 0, 1, 2, 1, 0, and reactions run at
 * the first and last change.
 */
#include "engine/ui/Button.h"

#include "engine/core/Registry.h"
#include "engine/ui/Image.h"

namespace eng {

DR_COMPONENT(Button);

Image* Button::target() const {
    return targetGraphic ? targetGraphic.get() : getComponent<Image>();
}

void Button::press() {
    if (pressedBy_++ > 0) return;  // already held by another pointer
    if (Image* img = target()) {
        // Release puts this colour back, so a colour set on the image while it is held is lost.
        restColor_ = img->color;
        img->color = {restColor_.x * pressedTint.x, restColor_.y * pressedTint.y,
                      restColor_.z * pressedTint.z, restColor_.w * pressedTint.w};
    }
    for (auto& b : onPress) b.invoke(node());
    for (auto& fn : pressListeners) fn();
}

void Button::release() {
    if (pressedBy_ == 0 || --pressedBy_ > 0) return;  // not held, or still held by another pointer
    if (Image* img = target()) img->color = restColor_;
    for (auto& b : onRelease) b.invoke(node());
    for (auto& fn : releaseListeners) fn();
}

void Button::click() {
    for (auto& b : onClick) b.invoke(node());
    for (auto& fn : clickListeners) fn();
}

}  // namespace eng
