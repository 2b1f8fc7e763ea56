#pragma once
// A UI button on an element with a RectTransform. The first pointer that goes down on it presses it
// (onPress); when the last pointer that went down on it goes up it is released (onRelease), so a hold button
// bound to the press and release stays held while any finger is on it. Each pointer that goes up still over
// it clicks it (onClick). While pressed, the target image is tinted with pressedTint.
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
    std::vector<Binding> onPress;               ///< called when the first pointer goes down on it
    std::vector<Binding> onRelease;             ///< called when the last of its pointers goes up (anywhere)
    Ref<Image> targetGraphic;                   ///< tinted while pressed (none: the image on this object)
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};  ///< multiplies the target's colour while pressed

    /// Listeners in code, called after the bindings.
    std::vector<std::function<void()>> clickListeners, pressListeners, releaseListeners;

    bool pressed() const { return pressedBy_ != 0; }
    /// One pointer going down on it / going up: the press and release reactions run for the first and the
    /// last. click() runs the click reactions.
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
