#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzInputs.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "level/MapCheck.h"
#include "level/MapFile.h"
#include "level/MapFolder.h"
#include "level/scene.h"

namespace fuzz {

namespace {

constexpr const char* kMap = "fuzzmap";
constexpr int kMostFrames = 400;  // the loader takes a frame a piece: 300 and a few

/// One headless engine for the whole run, with the player's map folder in a scratch data folder.
struct MapRig {
    std::filesystem::path root;
    std::unique_ptr<eng::Engine> engine;

    MapRig() {
        root = std::filesystem::path(DR_FUZZ_SCRATCH) / ("map-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        eng::log::setEcho(std::getenv("DR_FUZZ_LOG") != nullptr);
        eng::EngineConfig cfg;
        cfg.deterministic = true;
        cfg.headless = true;
        cfg.logFile = false;
        cfg.seed = 1;
        cfg.dataDir = root / "data";
        cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = std::make_unique<eng::Engine>(cfg);
    }
    ~MapRig() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    /// Saves the two templates as the player's map and has the game's level builder load them as a
    /// steeplechase does; why it did not load ("" when it did).
    std::string load(const eng::Json& terrain, const eng::Json& items) {
        eng::Engine& e = *engine;
        MapFolder maps = MapFolder::of(e);
        std::string why;
        if (!maps.write(kMap, terrain, items, why)) return "not saved: " + why;
        e.writer().finish();
        e.assets().unloadUnused();
        GameData::Type = GameType::Game_Steeplechase;
        GameData::MapName = kMap;
        GameControl::SetGameState(GameState::IN_GAME_LOAD);
        eng::Node* holder = e.scene().createNode("Level");
        eng::Node* bar = e.scene().createNode("progressBar", holder);
        bar->addComponent<eng::Slider>();
        auto* builder = e.scene().createNode("scene", holder)->addComponent<::scene>();
        builder->progressBar = bar;
        builder->initFunction();
        builder->CreatScene();
        for (int n = 0; n < kMostFrames && GameControl::GetState() != GameState::IN_GAME_LOAD_OK &&
                        builder->loadError().empty();
             ++n)
            e.frame(0);
        std::string result = GameControl::GetState() == GameState::IN_GAME_LOAD_OK ? ""
                             : builder->loadError().empty()                        ? "the load never ended"
                                                                                   : builder->loadError();
        if (result.empty()) {
            // The ground answers where a bike would spawn, and a few steps run with the map built.
            builder->GetColliderPos({0, 0});
            for (int n = 0; n < 3; ++n) e.frame(0);
        }
        builder->clearScene();
        e.scene().clear();
        e.frame(0);
        e.assets().unloadUnused();
        GameControl::SetGameState(GameState::MAIN_INTERFACE);
        return result;
    }
};

MapRig& rig() {
    static MapRig r;
    return r;
}

}  // namespace

std::string mapLoadMismatch(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // As a shared map file: every check, the digest first.
    MapFile::Contents contents;
    std::string why;
    bool unpacked = MapFile::unpack(bytes, contents, why);
    // As the two templates of a player's map folder, without the digest that keeps a mutated file from the
    // checks behind it.
    eng::Json terrain, items;
    if (unpacked) {
        terrain = std::move(contents.terrain);
        items = std::move(contents.items);
    } else {
        auto j = bytes.size() <= MapFile::kMaxBytes ? eng::Json::parse(bytes) : std::nullopt;
        const eng::Json* t = j && j->isObject() ? j->get("terrain") : nullptr;
        const eng::Json* i = j && j->isObject() ? j->get("items") : nullptr;
        if (!t || !i) return "";
        terrain = *t;
        items = *i;
    }
    if (!MapCheck::problem(terrain, items).empty()) return "";
    // A map the checker passes is one the loader builds.
    std::string failed = rig().load(terrain, items);
    return failed.empty() ? "" : "a map that passed the check did not load: " + failed;
}

int mapInput(const uint8_t* data, size_t size) {
    std::string mismatch = mapLoadMismatch(data, size);
    if (!mismatch.empty()) {
        std::fprintf(stderr, "%s\n", mismatch.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
