#include "engine/core/Engine.h"

#include <mutex>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace eng {

static std::vector<std::filesystem::path> defaultRoots(std::vector<std::filesystem::path> roots) {
    if (roots.empty()) roots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
    return roots;
}

namespace {

/// Large blocks (decoded pictures, the driver's textures) come straight from the system and go back to it
/// when freed. glibc otherwise raises its mmap threshold to the size of the first such block freed, keeps the
/// later ones in its heap and hands little of that back: several MB of a windowed run's resident memory.
void keepLargeBlocksOutOfTheHeap() {
#if defined(__GLIBC__)
    static std::once_flag once;
    std::call_once(once, [] { mallopt(M_MMAP_THRESHOLD, 256 * 1024); });
#endif
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      platform_(config_.platform, config_.dataDir),
      random_(config_.seed),
      writer_(std::make_unique<FileWriter>(config_.fileSystem ? *config_.fileSystem : FileSystem::real())),
      assets_(std::make_unique<Assets>(defaultRoots(config_.assetRoots), writer_.get())),
      scene_(std::make_unique<Scene>(*this, "")) {
    keepLargeBlocksOutOfTheHeap();
    if (config_.logFile) log::setFile(platform_.dataDir() / "dirtridge.log");
    time_.setDeterministic(config_.deterministic);
    if (!assets_->resolve("Config/layers", {".json"})) {
        log::warning("No Config/layers.json under the resource roots: only the layer \"Default\" exists");
    } else if (auto layers = assets_->load<TextAsset>("Config/layers")) {
        std::string why;
        if (auto j = Json::parse(layers->text, &why))
            layers_.load(*j, "Config/layers.json");
        else
            log::error("Config/layers.json: malformed JSON: " + why);
    }
    last_ = std::chrono::steady_clock::now();
}

Engine::~Engine() {
    shutdown();
    scene_.reset();
    modules_.clear();
    while (!services_.empty()) services_.pop_back();  // the last made goes first
    serviceSlots_.clear();
    writer_->finish();
    if (config_.logFile) log::setFile({});
}

void Engine::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    pendingScene_.reset();
    scene_->clear();
    assets_->waitAll();
    writer_->finish();  // a save asked for at the very end lands before the engine goes
}

bool Engine::loadScene(const std::string& name) {
    if (inFrame_) {
        PendingScene next{name, {}, {}};
        if (!readScene(name, next.file, next.json)) return false;
        pendingScene_ = std::move(next);
        return true;
    }
    std::filesystem::path file;
    Json json;
    bool readable = readScene(name, file, json);
    return changeScene(name, readable ? &file : nullptr, json);
}

bool Engine::readScene(const std::string& name, std::filesystem::path& file, Json& json) {
    auto found = assets_->resolve("Scenes/" + name, {".json"});
    if (!found) {
        log::error("Scene \"" + name + "\" not found (Scenes/" + name + ".json)");
        return false;
    }
    file = *found;
    std::string text;
    if (!Assets::readFile(file, text)) {
        log::error("Scene \"" + name + "\" could not be read: " + file.string());
        return false;
    }
    std::string why;
    auto j = Json::parse(text, &why);
    if (!j) {
        log::error(file.string() + ": malformed JSON: " + why);
        return false;
    }
    json = std::move(*j);
    return true;
}

bool Engine::changeScene(const std::string& name, const std::filesystem::path* file, const Json& json) {
    scene_->clear();
    for (auto& m : modules_) m->sceneChanging(*this);
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, name);
    time_.clearAccumulator();
    sceneLoaded_ = file && loadSceneFile(*scene_, json, file->string());
    return sceneLoaded_;
}

void Engine::frame(float dt) {
    inFrame_ = true;
    for (auto& m : modules_) m->beginFrame(*this);
    int steps = time_.beginFrame(dt);
    if (scene_->stepsPaused()) steps = 0;  // the paused scene's frame time is dropped
    for (int i = 0; i < steps; ++i) {
        time_.beginFixedStep();
        scene_->physicsStep(time_.fixedDeltaTime());
        time_.endFixedStep();
    }
    scene_->update();
    scene_->resumeCoroutines(time_.time());
    // A deterministic run must not depend on how fast the loader's threads are: its loads end in the frame
    // that started them.
    if (config_.deterministic)
        assets_->waitAll();
    else
        assets_->poll();
    writer_->poll();  // only what has landed: a frame never waits for the disk
    scene_->gui();
    if (drawsScene_) scene_->beforeDraw();
    for (auto& m : modules_) m->render(*this);
    for (auto& m : modules_) m->endFrame(*this);
    scene_->endOfFrame(time_.time());
    inFrame_ = false;
    if (pendingScene_) {
        PendingScene next = std::move(*pendingScene_);
        pendingScene_.reset();
        changeScene(next.name, &next.file, next.json);
    }
}

void Engine::run(int64_t maxFrames, double maxSeconds) {
    using clock = std::chrono::steady_clock;
    last_ = clock::now();
    int64_t frames = 0;
    while (!quit_) {
        if (maxFrames > 0 && frames >= maxFrames) break;
        if (maxSeconds > 0 && time_.time() + 1e-9 >= maxSeconds) break;
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        frame(dt);
        ++frames;
        if (!time_.deterministic() && time_.targetFrameRate() > 0) {
            auto next = now + std::chrono::duration_cast<clock::duration>(
                                  std::chrono::duration<double>(1.0 / time_.targetFrameRate()));
            std::this_thread::sleep_until(next);
        }
    }
}

void Engine::report(std::string_view key, Json value) {
    Json& slot = report_[key];
    if (slot != value) slot = std::move(value);
}

void Engine::reportFailure(const std::string& why) {
    failures_.push_back(why);
    report("error", why);
}

}  // namespace eng
