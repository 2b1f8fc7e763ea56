#pragma once
// The settings panel behind the main menu's settings button: music and effects volume, the ghost of the best
// run on or off, and on the desktop fullscreen or window, on a phone the touch pads' size, opacity and a
// left-handed mirror of their layout.
// Slider changes take effect while they are dragged; closing the panel writes the settings file.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class SettingsPanel : public eng::Component {
public:
    eng::Ref<eng::Node> panel;                     ///< the panel (with its cover), shown by open()
    eng::Ref<eng::Slider> musicVolume;             ///< 0..1
    eng::Ref<eng::Slider> effectsVolume;           ///< 0..1
    eng::Ref<eng::Text> fullscreenText;            ///< "全屏" or "窗口" (desktop)
    eng::Ref<eng::Slider> touchPadSize;            ///< Settings::kMinPadSize..kMaxPadSize (phone)
    eng::Ref<eng::Slider> touchPadOpacity;         ///< Settings::kMinPadOpacity..kMaxPadOpacity (phone)
    eng::Ref<eng::Text> leftHandedText;            ///< "左手" or "右手" (phone)
    eng::Ref<eng::Text> ghostsText;                ///< "开" or "关": the ghost of the best run
    std::vector<eng::Ref<eng::Node>> desktopOnly;  ///< shown on the desktop only
    std::vector<eng::Ref<eng::Node>> mobileOnly;   ///< shown on a phone only

    static constexpr const char* kFullscreen = "全屏";
    static constexpr const char* kWindow = "窗口";
    static constexpr const char* kLeftHanded = "左手";
    static constexpr const char* kRightHanded = "右手";
    static constexpr const char* kOn = "开";
    static constexpr const char* kOff = "关";

    /// Shows the panel with the current settings.
    void open();
    /// Writes the settings file and hides the panel.
    void closeButtonFunction();
    /// Switches between fullscreen and a window at once.
    void fullscreenButtonFunction();
    /// Switches the touch layout between right- and left-handed.
    void leftHandedButtonFunction();
    /// Switches the ghost of the best run on or off.
    void ghostsButtonFunction();
    bool isOpen() const { return panel && panel->activeSelf(); }

    void onStart() override;
    void update() override;

    static void describe(eng::Fields<SettingsPanel>& f) {
        f("panel", &SettingsPanel::panel);
        f("musicVolume", &SettingsPanel::musicVolume);
        f("effectsVolume", &SettingsPanel::effectsVolume);
        f("fullscreenText", &SettingsPanel::fullscreenText);
        f("touchPadSize", &SettingsPanel::touchPadSize);
        f("touchPadOpacity", &SettingsPanel::touchPadOpacity);
        f("leftHandedText", &SettingsPanel::leftHandedText);
        f("ghostsText", &SettingsPanel::ghostsText);
        f("desktopOnly", &SettingsPanel::desktopOnly);
        f("mobileOnly", &SettingsPanel::mobileOnly);
        f.method("open", &SettingsPanel::open);
        f.method("closeButtonFunction", &SettingsPanel::closeButtonFunction);
        f.method("fullscreenButtonFunction", &SettingsPanel::fullscreenButtonFunction);
        f.method("leftHandedButtonFunction", &SettingsPanel::leftHandedButtonFunction);
        f.method("ghostsButtonFunction", &SettingsPanel::ghostsButtonFunction);
    }

private:
    void showTexts();
};
