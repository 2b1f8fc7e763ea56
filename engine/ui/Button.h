#pragma once
// A UI button on an element with a RectTransform. A pointer that goes down on it presses it (onPress),
// going up releases it (onRelease) and, when still over it, clicks it (onClick). Hold buttons use the
// press and release bindings. While pressed, the target image is tinted with pressedTint.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace eng {

class Button : public Component {
public:
    bool interactable = true;                   ///< false: pointers pass it by
    std::vector<Binding> onClick;               ///< called on release over the button
    std::vector<Binding> onPress;               ///< called when a pointer goes down on it
    std::vector<Binding> onRelease;             ///< called when that pointer goes up (anywhere)
    Ref<Image> targetGraphic;                   ///< tinted while pressed (none: the image on this object)
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};  ///< multiplies the target's colour while pressed

    /// Listeners in code, called after the bindings.
    std::vector<std::function<void()>> clickListeners, pressListeners, releaseListeners;

    bool pressed() const { return pressedBy_ != 0; }
    /// Runs the press / release / click reactions as a pointer would.
    void press();
    void release();
    void click();

    static void describe(Fields<Button>& f) {
        f("interactable", &Button::interactable);
        f("onClick", &Button::onClick);
        f("onPress", &Button::onPress);
        f("onRelease", &Button::onRelease);
        f("targetGraphic", &Button::targetGraphic);
        f("pressedTint", &Button::pressedTint);
    }

private:
    friend class UiModule;
    Image* target() const;
    int pressedBy_ = 0;  // pointers holding it
    Color restColor_{1, 1, 1, 1};
};

}  // namespace eng
