/*
 * Moves values between the panel's widgets and the Settings object that Settings::current()
 * returns. open() fills sliders and labels from it. While the panel is shown, update() copies the
 * sliders back each frame and applies the settings if that changed anything, while the button
 * methods change a field themselves and redraw the labels through showTexts() or showKeys().
 * waiting_ joins the two halves of a key change: rebind() sets it, and takeKey(), called from
 * update(), looks for the pressed key until one comes.
 */
#include "frontend/SettingsPanel.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "frontend/Settings.h"

DR_COMPONENT(SettingsPanel);

namespace {

// refresh() comes last so that it runs with the range and the value both in place. A null slider
// is skipped, so a scene may leave one out.
void setUp(eng::Slider* s, float lo, float hi, float value) {
    if (!s) return;
    s->minValue = lo;
    s->maxValue = hi;
    s->value = value;
    s->refresh();
}

}  // namespace

void SettingsPanel::onStart() {
    if (panel) panel->setActive(false);
    if (controlsPage) controlsPage->setActive(false);
    // Each listener captures its own i by value, so the button at index 2 calls rebind(2). An
    // empty entry keeps its slot, and the later buttons keep their action.
    for (size_t i = 0; i < keyButtons.size(); ++i)
        if (eng::Button* b = keyButtons[i].get()) b->clickListeners.push_back([this, i] { rebind(i); });
}

void SettingsPanel::open() {
    Settings& s = Settings::current(engine());
    // The window may have been switched with F11 since the settings were written.
    s.takeFullscreenFromWindow(engine());
    // The sliders are filled before the panel becomes active: from then on update() copies them
    // into Settings, and stale sliders would overwrite the player's values.
    setUp(musicVolume.get(), 0, 1, s.musicVolume);
    setUp(effectsVolume.get(), 0, 1, s.effectsVolume);
    setUp(touchPadSize.get(), Settings::kMinPadSize, Settings::kMaxPadSize, s.touchPadSize);
    setUp(touchPadOpacity.get(), Settings::kMinPadOpacity, Settings::kMaxPadOpacity, s.touchPadOpacity);
    bool mobile = engine().platform().isMobile();
    for (auto& n : desktopOnly)
        if (n) n->setActive(!mobile);
    for (auto& n : mobileOnly)
        if (n) n->setActive(mobile);
    // The panel opens on its own rows, with no action still waiting from an earlier visit.
    if (controlsPage) controlsPage->setActive(false);
    waiting_ = -1;
    showTexts();
    if (panel) panel->setActive(true);
}

void SettingsPanel::update() {
    if (!isOpen()) return;
    // A key bound here is already in s when `before` is copied, so it does not cause the apply()
    // below; takeKey() hands it to the input module itself.
    takeKey();
    Settings& s = Settings::current(engine());
    Settings before = s;
    if (musicVolume) s.musicVolume = musicVolume->value;
    if (effectsVolume) s.effectsVolume = effectsVolume->value;
    if (touchPadSize) s.touchPadSize = touchPadSize->value;
    if (touchPadOpacity) s.touchPadOpacity = touchPadOpacity->value;
    // The comparison comes after this call, so only what it leaves different from `before` counts
    // as a change. Without the comparison the settings would be applied every frame.
    s.clampToRanges();
    if (!(s == before)) s.apply(engine());
}

void SettingsPanel::closeButtonFunction() {
    // This has to come before the panel is hidden, because update() returns at once when isOpen()
    // is false.
    update();  // take the sliders' last values
    waiting_ = -1;
    Settings::save(engine());
    if (panel) panel->setActive(false);
}

void SettingsPanel::fullscreenButtonFunction() {
    Settings& s = Settings::current(engine());
    s.fullscreen = !s.fullscreen;
    // update() would miss this change: it compares only with a copy taken after the button has
    // acted. So the button applies it itself.
    s.apply(engine());
    showTexts();
}

void SettingsPanel::leftHandedButtonFunction() {
    Settings& s = Settings::current(engine());
    s.leftHanded = !s.leftHanded;
    showTexts();
}

void SettingsPanel::ghostsButtonFunction() {
    Settings& s = Settings::current(engine());
    s.ghosts = !s.ghosts;
    showTexts();
}

void SettingsPanel::languageButtonFunction() {
    Settings& s = Settings::current(engine());
    const std::vector<std::string>& all = Settings::languages();
    // The step starts from the language shown, not from the stored s.language. With two languages,
    // the second has at + 1 == end() and wraps to the first; a shown language that is not in the
    // list also leads to the first. The list must not be empty, since front() is called on it.
    auto at = std::find(all.begin(), all.end(), s.shownLanguage());
    s.language = at == all.end() || at + 1 == all.end() ? all.front() : *(at + 1);
    s.apply(engine());
    showTexts();
}

void SettingsPanel::controlsButtonFunction() {
    // Cleared before showKeys(), which would otherwise still draw "…" in the row that was waiting.
    waiting_ = -1;
    if (keyMessage) keyMessage->setText(kKeysHint);
    showKeys();
    if (controlsPage) controlsPage->setActive(true);
}

void SettingsPanel::controlsBackButtonFunction() {
    waiting_ = -1;
    if (controlsPage) controlsPage->setActive(false);
}

void SettingsPanel::defaultKeysButtonFunction() {
    Settings& s = Settings::current(engine());
    // A default-constructed KeyBindings holds the default keys, so replacing the whole object
    // resets every action together.
    s.keys = KeyBindings{};
    s.apply(engine());
    waiting_ = -1;
    if (keyMessage) keyMessage->setText(kKeysDefault);
    showKeys();
}

void SettingsPanel::rebind(size_t action) {
    // onStart() wires every entry of keyButtons, so a button beyond the last action ends here and
    // changes nothing.
    if (action >= KeyBindings::actions().size()) return;
    waiting_ = static_cast<int>(action);
    if (keyMessage) keyMessage->setText(std::string(KeyBindings::actions()[action].label) + "：" + kPressKey);
    showKeys();
}

void SettingsPanel::takeKey() {
    auto* input = engine().module<eng::Input>();
    if (waiting_ < 0 || !input) return;
    // With no key pressed this frame waiting_ stays set, and the next update() asks again. Of
    // several keys pressed in the same frame only the first is considered.
    std::vector<std::string> pressed = input->keyboardKeysDown();
    if (pressed.empty()) return;
    auto action = static_cast<size_t>(waiting_);
    // Cleared before the key is judged, so a refused key ends the waiting too and the player has
    // to press the row's button again.
    waiting_ = -1;
    Settings& s = Settings::current(engine());
    const KeyBindings::Action& a = KeyBindings::actions()[action];
    std::string why = s.keys.refusal(action, pressed.front(), input);
    if (why.empty()) {
        // a.key is a pointer to a member, so this writes the string in s.keys that belongs to the
        // action. An empty answer from refusal() means the key is accepted.
        s.keys.*a.key = pressed.front();
        s.keys.apply(*input);
        if (keyMessage)
            keyMessage->setText(std::string(a.label) + "已改为「" + input->keyLabel(pressed.front()) + "」");
    } else if (keyMessage) {
        keyMessage->setText(why);
    }
    showKeys();
}

void SettingsPanel::showKeys() {
    const Settings& s = Settings::current(engine());
    const auto* input = engine().module<eng::Input>();
    const std::vector<KeyBindings::Action>& all = KeyBindings::actions();
    // Stops at the shorter of the two lists, so a scene with fewer or more rows than actions is
    // not read past its end.
    for (size_t i = 0; i < keyTexts.size() && i < all.size(); ++i) {
        if (!keyTexts[i]) continue;
        const std::string& key = s.keys.*all[i].key;
        // An unset key shows kNoKey; a set one shows the input module's label, or its stored name
        // when there is no input module.
        std::string shown = key.empty() ? kNoKey : input ? input->keyLabel(key) : key;
        keyTexts[i]->setText(static_cast<int>(i) == waiting_ ? "…" : shown);
    }
}

void SettingsPanel::showTexts() {
    const Settings& s = Settings::current(engine());
    if (languageText) languageText->setText(s.shownLanguage() == "en" ? "English" : "中文");
    if (ghostsText) ghostsText->setText(s.ghosts ? kOn : kOff);
    if (fullscreenText) fullscreenText->setText(s.fullscreen ? kFullscreen : kWindow);
    if (leftHandedText) leftHandedText->setText(s.leftHanded ? kLeftHanded : kRightHanded);
}
