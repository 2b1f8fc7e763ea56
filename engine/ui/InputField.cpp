/*
 * Edits a line of UTF-8 text while the field holds the keyboard. take and release switch the input
 * module's text input along with taken_, and update does nothing unless taken_ is set. Each update
 * adds the typed text first, then handles backspace, then return or escape; show refreshes the
 * label.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"

namespace eng {

DR_COMPONENT(InputField);

namespace {

/// The byte length of the UTF-8 character that starts with lead (1 for a stray byte).
size_t charBytes(unsigned char lead) {
    // Tested from the longest form down: a lead of 0xE4 fails the first test and gives 3.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

size_t characters(const std::string& s) {
    size_t n = 0;
    // Continuation bytes (10xxxxxx) are not counted, so a two-byte letter counts once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

void InputField::onStart() {
    if (auto* button = node().getComponent<Button>()) button->clickListeners.push_back([this] { take(); });
    show();
}

void InputField::take() {
    if (taken_) return;
    taken_ = true;
    if (auto* in = engine().module<Input>()) in->setTextInput(true);
    show();
}

void InputField::release() {
    // A field that does not hold the keyboard must not switch text input off when it is disabled.
    if (!taken_) return;
    taken_ = false;
    if (auto* in = engine().module<Input>()) in->setTextInput(false);
    show();
}

void InputField::onDisable() {
    release();
}

void InputField::setValue(std::string v) {
    value = std::move(v);
    show();
}

void InputField::type(const std::string& typed) {
    for (size_t i = 0; i < typed.size();) {
        // Capped at the bytes left, in case the text ends inside a character.
        size_t n = std::min(charBytes(static_cast<unsigned char>(typed[i])), typed.size() - i);
        std::string ch = typed.substr(i, n);
        i += n;
        // Done before the allowed check, so with upperCase set, allowed has to list the capitals.
        if (upperCase && ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z')
            ch[0] = static_cast<char>(ch[0] - 32);
        if (ch.size() == 1 && (static_cast<unsigned char>(ch[0]) < 0x20 || ch[0] == 0x7F)) continue;
        if (!allowed.empty() && allowed.find(ch) == std::string::npos) continue;
        if (static_cast<int>(characters(value)) >= maxLength) continue;
        value += ch;
    }
}

void InputField::update() {
    if (!taken_) return;
    auto* in = engine().module<Input>();
    if (!in) return;
    std::string before = value;
    type(in->textTyped());
    if (in->getKeyDown("backspace") && !value.empty()) {
        // Steps back over continuation bytes to the lead byte: for 61 C3 A9, at goes from 2 to 1
        // and 61 stays.
        size_t at = value.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(value[at]) & 0xC0) == 0x80) --at;
        value.erase(at);
    }
    if (in->getKeyDown("return")) {
        // Released before the callbacks, so one that calls take() again keeps the keyboard.
        release();
        for (auto& b : onSubmit) b.invoke(node());
        for (auto& fn : submitListeners) fn();
        return;
    }
    if (in->getKeyDown("escape")) {
        release();
        return;
    }
    if (value != before) show();
}

void InputField::show() {
    if (!text) return;
    if (taken_)
        text->setText(value + "_");
    else
        text->setText(value.empty() ? placeholder : value);
}

}  // namespace eng
