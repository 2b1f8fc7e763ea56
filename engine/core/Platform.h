#pragma once
// Which platform the game runs as ("LinuxPlayer", "WindowsPlayer", "WindowsEditor", "Android", ...) and where
// its persistent data lives.
#include <filesystem>
#include <string>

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

private:
    std::string name_;
    std::filesystem::path dataDir_;
};

}  // namespace eng
