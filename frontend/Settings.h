#pragma once
// The player's settings: sound volumes, fullscreen or window, the ghost of the best run, the touch pads'
// size, opacity and a left-handed mirror of their layout, the language of the texts and the desktop's keys.
// Kept in their own file "settings.json" in the persistent data folder, beside the save, so the save file's
// format never changes for them.
//
// One record per engine: Settings::current(engine) is the record every scene of that engine reads (the game
// scene's touch panel lays its controls out by touchPadSize, touchPadOpacity and leftHanded, and hands the
// volumes and fullscreen on as the menu does). It is read from the engine's data folder on first use; a
// missing file gives the defaults, a file that is not a usable record logs an error line and gives the
// defaults too. Values out of range are brought into range; a language the game does not have follows the
// system's, and keys that cannot work (KeyBindings::problem) are replaced by the default keys, each with a
// warning line. A save goes to the engine's writer, like the
// save file's: atomic, off the frame, and a failure logs one line and shows the player kSaveFailedNotice.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "game/KeyBindings.h"

namespace eng {
class Engine;
class Window;
}  // namespace eng

class Settings {
public:
    float musicVolume = 1;      ///< 0..1, gain of the music
    float effectsVolume = 1;    ///< 0..1, gain of the sound effects (engine, crash, pick-ups, clicks)
    bool fullscreen = false;    ///< desktop: fullscreen rather than a window
    float touchPadSize = 1;     ///< 0.6..1.4, factor on the touch pads' drawn and touch size
    float touchPadOpacity = 1;  ///< 0.2..1, factor on the touch pads' alpha (1: as the game scene draws them)
    bool leftHanded = false;    ///< mirror the touch layout left to right (throttle under the left thumb)
    bool ghosts = true;         ///< a steeplechase run shows the ghost of the best run of its map and bike
    std::string language;       ///< "zh" or "en"; "" the system's language (Chinese where it is neither)
    KeyBindings keys;           ///< desktop: the keys of the bike's controls

    static constexpr float kMinPadSize = 0.6f, kMaxPadSize = 1.4f;
    static constexpr float kMinPadOpacity = 0.2f, kMaxPadOpacity = 1;
    static constexpr const char* kFileName = "settings.json";
    /// What the player is shown when the settings could not be written.
    static constexpr const char* kSaveFailedNotice = "设置未能保存";
    /// The languages the game's texts are in: the one it is written in first.
    static const std::vector<std::string>& languages();

    static void describe(eng::Fields<Settings>& f) {
        f("musicVolume", &Settings::musicVolume);
        f("effectsVolume", &Settings::effectsVolume);
        f("fullscreen", &Settings::fullscreen);
        f("touchPadSize", &Settings::touchPadSize);
        f("touchPadOpacity", &Settings::touchPadOpacity);
        f("leftHanded", &Settings::leftHanded);
        f("ghosts", &Settings::ghosts);
        f("language", &Settings::language);
        f("keys", &Settings::keys);
    }

    /// The engine's record; read from the file the first time it is asked for.
    static Settings& current(eng::Engine& engine);
    /// Reads the file into current(engine) (defaults when it is missing or unusable); a save still in the
    /// engine's writer reads as written.
    static void load(eng::Engine& engine);
    /// Hands current(engine) to the engine's writer.
    static void save(eng::Engine& engine);
    /// The settings file: the engine's data folder joined with "settings.json".
    static std::filesystem::path path(const eng::Engine& engine);
    /// Puts the volumes, fullscreen and the pad values into their ranges; true when something changed.
    bool clampToRanges();
    /// The language the texts are shown in: language, or where it is "" the system's (Platform::
    /// systemLanguage) when the game has it, else the first of languages().
    std::string shownLanguage() const;
    /// Hands the volumes to the sound, the language to the UI's texts, the keys to the input module and
    /// fullscreen to the window, where the engine has them. The window
    /// follows a changed fullscreen (and the setting at the first apply), but a switch made with F11 since
    /// then stays until the setting changes.
    void apply(eng::Engine& engine) const;
    /// Takes fullscreen from the window as it is now (switched with F11, say) as the setting the window
    /// already follows, so that the next change of the setting reaches the window.
    void takeFullscreenFromWindow(eng::Engine& engine);

    /// The record as the file holds it (indented JSON).
    static std::string toText(const Settings& s);
    /// Reads a record from text; false with a one-line reason when it is not a usable record. Absent keys
    /// keep their defaults, unknown keys are ignored.
    static bool fromText(const std::string& text, Settings& out, std::string& why);

    bool operator==(const Settings&) const = default;

private:
    struct Store;
};

/// What an engine keeps of the settings (its service).
struct Settings::Store {
    Settings record;                         ///< current()
    bool loaded = false;                     ///< read from the file
    const eng::Window* appliedTo = nullptr;  ///< the window fullscreen was last handed to
    bool appliedValue = false;               ///< the fullscreen handed to it
};
