#pragma once
// A one-line text field on an element with a Button: a click on it takes the keyboard (on a phone the
// platform shows its keyboard), the text typed then goes in (the characters `allowed` lets through, all when
// it is empty; up to maxLength characters), backspace takes the last character out, and return or escape
// lets the keyboard go (return also calls onSubmit). The field's text shows in `text`, the placeholder while
// it is empty and not taken; a taken field shows a caret after its text.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace eng {

class InputField : public Component {
public:
    Ref<Text> text;                 ///< shows the value (or the placeholder)
    std::string value;              ///< UTF-8, what was typed
    std::string placeholder;        ///< shown while the value is empty and the field is not taken
    int maxLength = 32;             ///< characters (code points)
    std::string allowed;            ///< the characters it takes ("" : any that is not a control character)
    bool upperCase = false;         ///< a-z go in as A-Z
    std::vector<Binding> onSubmit;  ///< called when return is pressed in it

    /// Listeners in code, called after the bindings.
    std::vector<std::function<void()>> submitListeners;

    bool taken() const { return taken_; }
    /// Takes the keyboard.
    void take();
    /// Lets the keyboard go.
    void release();
    /// Replaces the value (and what shows).
    void setValue(std::string v);

    void onStart() override;
    void update() override;
    void onDisable() override;

    static void describe(Fields<InputField>& f) {
        f("text", &InputField::text);
        f("value", &InputField::value);
        f("placeholder", &InputField::placeholder);
        f("maxLength", &InputField::maxLength);
        f("allowed", &InputField::allowed);
        f("upperCase", &InputField::upperCase);
        f("onSubmit", &InputField::onSubmit);
        f.method("take", &InputField::take);
        f.method("release", &InputField::release);
    }

private:
    void show();
    void type(const std::string& typed);
    bool taken_ = false;
};

}  // namespace eng
