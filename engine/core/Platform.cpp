/*
 * Works out the platform name, the system language and the data folder. The constructor matches a
 * given name against the known ones and asks SDL only when the name is empty. Likewise it picks a
 * folder only when none is given, with the temp directory as last resort. The language lookup is
 * static and needs no Platform object.
 */
#include "engine/core/Platform.h"

#include <SDL.h>

#include <cctype>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

std::string Platform::detect() {
    std::string p = SDL_GetPlatform();
    if (p == "Windows") return "WindowsPlayer";
    if (p == "Linux") return "LinuxPlayer";
    if (p == "Mac OS X") return "OSXPlayer";
    if (p == "Android") return "Android";
    if (p == "iOS") return "IPhonePlayer";
    return p + "Player";
}

std::string Platform::languageOfLocale(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "C.UTF-8" is cut to "c" at the dot, so it too counts as naming no language.
    if (code == "c" || code == "posix") return "";
    return code;
}

std::string Platform::systemLanguage() {
#if defined(__ANDROID__) || (defined(__APPLE__) && TARGET_OS_IPHONE)
    // A phone keeps its languages in its settings, not in the environment.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string code = locales[0].language ? languageOfLocale(locales[0].language) : "";
        // The code was copied into a string above, because the language text is freed along with
        // the list.
        SDL_free(locales);
        return code;
    }
    return "";
#else
    // An empty variable is passed over, but a set one ends the search: LC_ALL=C gives "" even when
    // LANG names a language.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = SDL_getenv(name); v && *v) return languageOfLocale(v);
    return "";
#endif
}

/// Known names match whatever their case ("android" runs as "Android"); others are kept as given.
static std::string canonical(const std::string& name) {
    static const char* kKnown[] = {"WindowsPlayer", "WindowsEditor", "LinuxPlayer", "LinuxEditor",
                                   "OSXPlayer",     "OSXEditor",     "Android",     "IPhonePlayer"};
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const char* k : kKnown)
        if (lower(k) == lower(name)) return k;
    return name;
}

Platform::Platform(std::string name, std::filesystem::path dataDir) : name_(canonical(name)) {
    if (name_.empty()) name_ = detect();
    if (dataDir.empty()) {
        if (char* pref = SDL_GetPrefPath("DirtRidge", "DirtRidge")) {
            dataDir = pref;
            SDL_free(pref);
        } else {
            dataDir = std::filesystem::temp_directory_path() / "DirtRidge";
            log::warning(std::string("No per-user data folder (") + SDL_GetError() + "), using " +
                         dataDir.string());
        }
    }
    // With an error_code a failure is logged instead of thrown, and the object still gets its
    // path.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) log::error("Cannot create the data folder " + dataDir.string() + ": " + ec.message());
    // Appending an empty name adds the separator: "save" becomes "save/" on Linux.
    dataDir_ = dataDir / "";
}

}  // namespace eng
