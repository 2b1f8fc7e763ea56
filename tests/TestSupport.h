#pragma once
// Helpers shared by the test programs: a deterministic headless engine over a temporary folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "engine/core/Engine.h"

namespace test {

/// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("dirtridge-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    /// Writes a file below the folder, creating folders.
    std::filesystem::path write(const std::string& rel, const std::string& text) const {
        auto p = path_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

/// Settings of a test engine: fixed frame time, no log file, data in dataDir; headless unless it draws.
inline eng::EngineConfig testConfig(std::filesystem::path dataDir, bool headless = true) {
    eng::EngineConfig cfg;
    cfg.deterministic = true;
    cfg.headless = headless;
    cfg.logFile = false;
    cfg.dataDir = std::move(dataDir);
    return cfg;
}

/// A headless, deterministic engine whose data folder is temporary. extraRoot (if given) is searched first,
/// then the game's own resource roots.
inline std::unique_ptr<eng::Engine> makeEngine(const TempDir& data,
                                               const std::filesystem::path& extraRoot = {}) {
    eng::EngineConfig cfg = testConfig(data.path() / "data");
    cfg.seed = 1;
    if (!extraRoot.empty()) cfg.assetRoots.push_back(extraRoot);
    cfg.assetRoots.push_back(DR_ASSET_ROOT_SOURCE);
    cfg.assetRoots.push_back(DR_ASSET_ROOT_BUILD);
    return std::make_unique<eng::Engine>(cfg);
}

}  // namespace test
