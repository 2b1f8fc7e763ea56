#pragma once
// The settings panel behind the main menu's settings button: music and effects volume, the ghost of the best
// run on or off, the language of the texts, and on the desktop fullscreen or window and the controls page,
// on a phone the touch pads' size, opacity and a left-handed mirror of their layout.
// Slider changes take effect while they are dragged, a language at once (every open screen is re-labelled);
// closing the panel writes the settings file.
//
// The controls page lists the bike's keys, one row per action (KeyBindings::actions, in that order) beside
// the fixed ones (Esc, F11 / Alt+Enter). Pressing a row's key button waits for a key: the next keyboard key
// pressed becomes the action's key, or is refused with a message saying why (reserved, unknown, used by
// another action) and the old key stays. The input module takes a new key at once.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class SettingsPanel : public eng::Component {
public:
    eng::Ref<eng::Node> panel;                      ///< the panel (with its cover), shown by open()
    eng::Ref<eng::Slider> musicVolume;              ///< 0..1
    eng::Ref<eng::Slider> effectsVolume;            ///< 0..1
    eng::Ref<eng::Text> fullscreenText;             ///< "全屏" or "窗口" (desktop)
    eng::Ref<eng::Slider> touchPadSize;             ///< Settings::kMinPadSize..kMaxPadSize (phone)
    eng::Ref<eng::Slider> touchPadOpacity;          ///< Settings::kMinPadOpacity..kMaxPadOpacity (phone)
    eng::Ref<eng::Text> leftHandedText;             ///< "左手" or "右手" (phone)
    eng::Ref<eng::Text> ghostsText;                 ///< "开" or "关": the ghost of the best run
    std::vector<eng::Ref<eng::Node>> desktopOnly;   ///< shown on the desktop only
    std::vector<eng::Ref<eng::Node>> mobileOnly;    ///< shown on a phone only
    eng::Ref<eng::Text> languageText;               ///< the shown language's own name ("中文", "English")
    eng::Ref<eng::Node> controlsPage;               ///< the controls page, shown over the panel's rows
    std::vector<eng::Ref<eng::Button>> keyButtons;  ///< one per KeyBindings action, in its order
    std::vector<eng::Ref<eng::Text>> keyTexts;      ///< the key each of them shows
    eng::Ref<eng::Text> keyMessage;                 ///< what the last rebinding did, or the hint

    static constexpr const char* kFullscreen = "全屏";
    static constexpr const char* kWindow = "窗口";
    static constexpr const char* kLeftHanded = "左手";
    static constexpr const char* kRightHanded = "右手";
    static constexpr const char* kOn = "开";
    static constexpr const char* kOff = "关";
    static constexpr const char* kNoKey = "未设";
    static constexpr const char* kPressKey = "按下新按键…";
    static constexpr const char* kKeysHint = "点一行再按下新按键";
    static constexpr const char* kKeysDefault = "已恢复默认按键";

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
    /// Shows the texts in the next language of Settings::languages().
    void languageButtonFunction();
    /// Opens the controls page.
    void controlsButtonFunction();
    /// Closes the controls page (back to the panel's rows).
    void controlsBackButtonFunction();
    /// Puts every key back to the game's own.
    void defaultKeysButtonFunction();
    /// Waits for the key of action (KeyBindings::actions index); what the key buttons do.
    void rebind(size_t action);
    /// The action waiting for its key, -1 none.
    int waitingFor() const { return waiting_; }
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
        f("languageText", &SettingsPanel::languageText);
        f("controlsPage", &SettingsPanel::controlsPage);
        f("keyButtons", &SettingsPanel::keyButtons);
        f("keyTexts", &SettingsPanel::keyTexts);
        f("keyMessage", &SettingsPanel::keyMessage);
        f.method("open", &SettingsPanel::open);
        f.method("closeButtonFunction", &SettingsPanel::closeButtonFunction);
        f.method("fullscreenButtonFunction", &SettingsPanel::fullscreenButtonFunction);
        f.method("leftHandedButtonFunction", &SettingsPanel::leftHandedButtonFunction);
        f.method("ghostsButtonFunction", &SettingsPanel::ghostsButtonFunction);
        f.method("languageButtonFunction", &SettingsPanel::languageButtonFunction);
        f.method("controlsButtonFunction", &SettingsPanel::controlsButtonFunction);
        f.method("controlsBackButtonFunction", &SettingsPanel::controlsBackButtonFunction);
        f.method("defaultKeysButtonFunction", &SettingsPanel::defaultKeysButtonFunction);
    }

private:
    void showTexts();
    void showKeys();
    /// Takes the key pressed this frame for the waiting action, if any.
    void takeKey();
    int waiting_ = -1;
};
