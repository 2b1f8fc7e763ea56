#pragma once
// Which platform the game runs as ("LinuxPlayer", "WindowsPlayer", "WindowsEditor", "Android", ...) and where
// its persistent data lives.
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class Platform {
public:
    /// name: empty to detect the platform; dataDir: empty for the platform's per-user folder.
    Platform(std::string name, std::filesystem::path dataDir);

    const std::string& name() const { return name_; }
    bool isMobile() const { return name_ == "Android" || name_ == "IPhonePlayer"; }
    bool isEditor() const { return name_.ends_with("Editor"); }
    /// The persistent data folder (created on first use), always ending in a separator.
    const std::filesystem::path& dataDir() const { return dataDir_; }

    /// The name this build runs as when none is given.
    static std::string detect();
    /// The language the system is set to, as a lower-case code ("en", "zh"), "" when it names none: on a
    /// desktop from the locale environment (LC_ALL, then LC_MESSAGES, then LANG: the first one set), on a
    /// phone from the system's preferred languages.
    static std::string systemLanguage();
    /// The language code of a locale name: "en_US.UTF-8" -> "en", "zh_CN" -> "zh", "zh-Hans" -> "zh"; ""
    /// for "", "C" and "POSIX".
    static std::string languageOfLocale(std::string_view locale);

private:
    std::string name_;
    std::filesystem::path dataDir_;
};

}  // namespace eng
