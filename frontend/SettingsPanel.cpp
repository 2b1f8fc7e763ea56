#include "frontend/SettingsPanel.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "frontend/Settings.h"

DR_COMPONENT(SettingsPanel);

namespace {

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
}

void SettingsPanel::open() {
    Settings& s = Settings::current(engine());
    // The window may have been switched with F11 since the settings were written.
    s.takeFullscreenFromWindow(engine());
    setUp(musicVolume.get(), 0, 1, s.musicVolume);
    setUp(effectsVolume.get(), 0, 1, s.effectsVolume);
    setUp(touchPadSize.get(), Settings::kMinPadSize, Settings::kMaxPadSize, s.touchPadSize);
    setUp(touchPadOpacity.get(), Settings::kMinPadOpacity, Settings::kMaxPadOpacity, s.touchPadOpacity);
    bool mobile = engine().platform().isMobile();
    for (auto& n : desktopOnly)
        if (n) n->setActive(!mobile);
    for (auto& n : mobileOnly)
        if (n) n->setActive(mobile);
    showTexts();
    if (panel) panel->setActive(true);
}

void SettingsPanel::update() {
    if (!isOpen()) return;
    Settings& s = Settings::current(engine());
    Settings before = s;
    if (musicVolume) s.musicVolume = musicVolume->value;
    if (effectsVolume) s.effectsVolume = effectsVolume->value;
    if (touchPadSize) s.touchPadSize = touchPadSize->value;
    if (touchPadOpacity) s.touchPadOpacity = touchPadOpacity->value;
    s.clampToRanges();
    if (!(s == before)) s.apply(engine());
}

void SettingsPanel::closeButtonFunction() {
    update();  // take the sliders' last values
    Settings::save(engine());
    if (panel) panel->setActive(false);
}

void SettingsPanel::fullscreenButtonFunction() {
    Settings& s = Settings::current(engine());
    s.fullscreen = !s.fullscreen;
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

void SettingsPanel::showTexts() {
    const Settings& s = Settings::current(engine());
    if (ghostsText) ghostsText->setText(s.ghosts ? kOn : kOff);
    if (fullscreenText) fullscreenText->setText(s.fullscreen ? kFullscreen : kWindow);
    if (leftHandedText) leftHandedText->setText(s.leftHanded ? kLeftHanded : kRightHanded);
}
