#pragma once
// Which platform the game runs as ("LinuxPlayer", "WindowsPlayer", "WindowsEditor", "Android", ...) and where
// its persistent data lives.
#include <filesystem>
#include <string>

namespace eng {

class FileWriter;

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

    /// The persistent data folder for class-wide services that hold no engine (the save file): the folder of
    /// the engine constructed last. Set by every Engine at construction; empty before the first one.
    static const std::filesystem::path& persistentDataPath() { return current_; }
    static void setPersistentDataPath(std::filesystem::path dir) { current_ = std::move(dir); }
    /// The writer those services save through: the one of the engine constructed last, while it lives;
    /// nullptr without an engine (a save is then written on the calling thread).
    static FileWriter* persistentWriter() { return writer_; }
    static void setPersistentWriter(FileWriter* writer) { writer_ = writer; }

private:
    std::string name_;
    std::filesystem::path dataDir_;
    static inline std::filesystem::path current_;
    static inline FileWriter* writer_ = nullptr;
};

}  // namespace eng
