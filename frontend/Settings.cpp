/*
 * Keeps one settings record per engine in a Store service, read on first use by current(). load()
 * starts from the defaults and replaces them only with a record that has been parsed and repaired,
 * while save() hands the record's text to the engine's writer. apply() passes the values on to the
 * audio, texts, input and window modules that exist. The Store also remembers which fullscreen
 * value went to which window, so that apply() can be called repeatedly without undoing a switch
 * made in the window itself.
 */
#include "frontend/Settings.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "engine/ui/UiModule.h"

namespace {

/// v brought into lo..hi (a value that is not a number becomes the default d); true when it changed.
bool clampValue(float& v, float lo, float hi, float d) {
    // std::clamp would let NaN through, since its comparisons are all false. Infinities also
    // become the default rather than the nearer bound.
    float c = std::isfinite(v) ? std::clamp(v, lo, hi) : d;
    if (c == v) return false;
    v = c;
    return true;
}

}  // namespace

const std::vector<std::string>& Settings::languages() {
    static const std::vector<std::string> kLanguages = {"zh", "en"};
    return kLanguages;
}

// A code outside languages() is treated like an empty one: "fr" on an English system gives "en",
// and on a German one the first language, "zh".
std::string Settings::shownLanguage() const {
    const std::vector<std::string>& all = languages();
    auto has = [&](const std::string& code) { return std::find(all.begin(), all.end(), code) != all.end(); };
    if (has(language)) return language;
    std::string system = eng::Platform::systemLanguage();
    return has(system) ? system : all.front();
}

Settings& Settings::current(eng::Engine& engine) {
    Store& st = engine.service<Store>();
    if (!st.loaded) load(engine);
    return st.record;
}

std::filesystem::path Settings::path(const eng::Engine& engine) {
    return engine.platform().dataDir() / kFileName;
}

bool Settings::clampToRanges() {
    Settings d;
    bool changed = clampValue(musicVolume, 0, 1, d.musicVolume);
    // The call stands left of || so that it runs even when an earlier value has already changed;
    // the other way round, later values would stay out of range.
    changed = clampValue(effectsVolume, 0, 1, d.effectsVolume) || changed;
    changed = clampValue(touchPadSize, kMinPadSize, kMaxPadSize, d.touchPadSize) || changed;
    changed = clampValue(touchPadOpacity, kMinPadOpacity, kMaxPadOpacity, d.touchPadOpacity) || changed;
    return changed;
}

std::string Settings::toText(const Settings& s) {
    return eng::toJson(s).dump(2);
}

bool Settings::fromText(const std::string& text, Settings& out, std::string& why) {
    auto j = eng::Json::parse(text, &why);
    if (!j) return false;
    // Parsed into a fresh record, so absent keys keep their defaults and out is untouched on
    // failure.
    Settings s;
    if (!eng::fromJson(*j, s, &why)) return false;
    out = s;
    return true;
}

void Settings::load(eng::Engine& engine) {
    Store& st = engine.service<Store>();
    // Set before anything can fail: an unusable file is then read and logged once, not at every
    // current().
    st.loaded = true;
    st.record = Settings{};
    std::filesystem::path file = path(engine);
    std::string text;
    std::error_code ec;
    bool inLine = engine.writer().pendingText(file, text);  // a save still on its way reads as saved
    // With the error code, exists() does not throw, and a path that cannot be examined counts as
    // missing.
    if (!inLine && !std::filesystem::exists(file, ec)) {
        eng::log::info("No settings file yet (" + file.string() + "): using the defaults");
        return;
    }
    std::string why;
    if (!inLine && !eng::files::readText(file, text)) {
        eng::log::error("Settings file " + file.string() + " could not be read: using the defaults");
        return;
    }
    Settings s;
    if (!fromText(text, s, why)) {
        eng::log::error("Settings file " + file.string() + " is not usable (" + why +
                        "): using the defaults");
        return;
    }
    if (s.clampToRanges())
        eng::log::warning("Settings file " + file.string() + " had values out of range: brought into range");
    // An empty language is valid and means the system's, so only a non-empty unknown code is
    // cleared.
    if (!s.language.empty() &&
        std::find(languages().begin(), languages().end(), s.language) == languages().end()) {
        eng::log::warning("Settings file " + file.string() + " names a language the game does not have (\"" +
                          s.language + "\"): following the system's");
        s.language.clear();
    }
    // One unusable key resets the whole set, not just that key.
    if (std::string bad = s.keys.problem(engine.module<eng::Input>()); !bad.empty()) {
        eng::log::warning("Settings file " + file.string() + " has keys that cannot be used (" + bad +
                          "): using the default keys");
        s.keys = KeyBindings{};
    }
    // Repairs reach the record only; the file keeps its old values until the next save().
    st.record = s;
    eng::log::info("Settings loaded from " + file.string());
}

void Settings::save(eng::Engine& engine) {
    Settings& s = current(engine);
    s.clampToRanges();
    std::filesystem::path file = path(engine);
    eng::WriteRequest save;
    // The text is made now, so changes after this call are not part of this write.
    save.files = {{file, toText(s)}};
    save.label = "the settings";
    save.notice = kSaveFailedNotice;
    save.done = [file](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Settings saved to: " + file.string());
    };
    engine.writer().write(std::move(save));
}

void Settings::apply(eng::Engine& engine) const {
    if (auto* audio = engine.module<eng::Audio>()) {
        audio->setGroupVolume(eng::AudioGroup::Effects, effectsVolume);
        audio->setGroupVolume(eng::AudioGroup::Music, musicVolume);
    }
    if (auto* ui = engine.module<eng::UiModule>()) {
        std::string shown = shownLanguage();
        // The first language needs no text table, so a loaded one is cleared. Both branches do
        // nothing when the right texts are already in place.
        if (shown == languages().front()) {
            if (!ui->texts().language().empty()) ui->texts().clear();
        } else if (ui->texts().language() != shown)
            ui->loadTexts(engine, "Config/Languages/" + shown);
    }
    if (auto* input = engine.module<eng::Input>()) keys.apply(*input);
    if (engine.platform().isMobile()) return;  // a phone always shows the game full screen
    // The window follows a changed setting (and the setting at start), but a switch made with F11 since then
    // stays until the player changes the setting: re-entering the menu does not undo it.
    Store& st = engine.service<Store>();
    auto* window = engine.module<eng::Window>();
    // Compares with the value last handed over, not with the window's state. If false was handed
    // over and F11 then made the window fullscreen, another apply() with false stops here and the
    // window stays as it is. A different window gets the setting even when the value is unchanged.
    if (!window || (window == st.appliedTo && fullscreen == st.appliedValue)) return;
    st.appliedTo = window;
    st.appliedValue = fullscreen;
    if (window->fullscreen() != fullscreen) window->setFullscreen(fullscreen);
}

// Records the window's state as already applied. After F11 turns fullscreen on, both the setting
// and appliedValue become true, so a later change to false differs and reaches the window;
// otherwise false would still match the old value and be skipped. Saving is left to the caller.
void Settings::takeFullscreenFromWindow(eng::Engine& engine) {
    auto* window = engine.module<eng::Window>();
    if (!window || engine.platform().isMobile()) return;
    fullscreen = window->fullscreen();
    Store& st = engine.service<Store>();
    st.appliedTo = window;
    st.appliedValue = fullscreen;
}
