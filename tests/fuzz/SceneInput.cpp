/*
 * Loads the fuzzer's bytes as a scene and then as a template in a headless engine, to provoke
 * crashes; no result is compared. The bytes reach the engine through files under a scratch folder
 * that is its first asset root. One Rig serves the whole process, so each input ends by clearing
 * the scene and unloading unused assets for the next.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FuzzInputs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace fuzz {

namespace {

/// One headless engine for the whole run; the input is written where both a scene and a template are looked
/// for, so an input can name itself as a nested template.
struct Rig {
    std::filesystem::path root;
    std::unique_ptr<eng::Engine> engine;

    Rig() {
        // The process id keeps fuzz workers running side by side out of each other's files.
        root = std::filesystem::path(DR_FUZZ_SCRATCH) / std::to_string(::getpid());
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::create_directories(root / "Fuzz");
        eng::log::setEcho(std::getenv("DR_FUZZ_LOG") != nullptr);
        eng::EngineConfig cfg;
        cfg.deterministic = true;
        cfg.headless = true;
        cfg.logFile = false;
        cfg.seed = 1;
        cfg.dataDir = root / "data";
        cfg.assetRoots = {root, DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = std::make_unique<eng::Engine>(cfg);
    }
    ~Rig() {
        // The engine goes before its folder, and the error_code overload keeps a failed removal
        // from throwing out of the destructor.
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::filesystem::path& file, const uint8_t* data, size_t size) const {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the engine opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
};

Rig& rig() {
    static Rig r;
    return r;
}

}  // namespace

int sceneInput(const uint8_t* data, size_t size) {
    Rig& r = rig();
    r.write(r.root / "Scenes" / "FuzzInput.json", data, size);
    r.write(r.root / "Fuzz" / "input.json", data, size);
    r.engine->assets().unloadUnused();

    r.engine->loadScene("FuzzInput");
    r.frames(3);
    if (auto t = r.engine->assets().load<eng::Template>("Fuzz/input")) {
        t->instantiate(r.engine->scene());
        r.frames(3);
    }
    r.engine->scene().clear();
    r.engine->assets().unloadUnused();
    return 0;
}

}  // namespace fuzz
