#pragma once
// The engine: its services (time, assets, random numbers, layers, platform), the modules that later layers
// plug in (window, input, renderer, audio), the services that later layers keep per engine (service<S>:
// the game's run context, the player's settings) and the frame loop.
//
// One frame:
//   1. modules' beginFrame (platform events into the input state)
//   2. fixed steps from the accumulator: every physicsStep, then the scene's extensions (the physics world
//      steps and delivers its contact events)
//   3. onStart where due, every update, then extensions' afterUpdate
//   4. coroutines resume, asynchronous loads are polled (a deterministic engine waits for them: they finish
//      in the frame that started them), the writer's finished writes report back (never waited for)
//   5. GUI pass (onGui), modules' render and endFrame (present)
//   6. end-of-frame and due delayed destruction, then a requested scene change
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/FileSystem.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Json.h"
#include "engine/core/LayerTable.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/TypeSlot.h"

namespace eng {

class Engine;

struct EngineConfig {
    std::vector<std::filesystem::path> assetRoots;  ///< empty: the source and build resource roots
    std::filesystem::path dataDir;                  ///< empty: the platform's per-user folder
    std::string platform;                           ///< empty: detected
    std::optional<uint64_t> seed;                   ///< none: unseeded random numbers
    bool deterministic = false;                     ///< fixed frame time (tests, headless runs)
    bool headless = false;                          ///< no window, sound or GPU
    bool logFile = true;                            ///< write the log to the data folder
    FileSystem* fileSystem = nullptr;               ///< what the writer writes through; none: the real one
};

/// A piece of the platform layer plugged into the frame loop (window, input, renderer, audio).
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void beginFrame(Engine&) {}
    /// True for a module that draws the scene (the renderer): frames with one run the scene's beforeDraw
    /// walk (Component::beforeDraw) just before the modules render.
    virtual bool drawsScene() const { return false; }
    virtual void render(Engine&) {}
    virtual void endFrame(Engine&) {}
    /// The old scene's objects are all destroyed; the new scene is about to be filled.
    virtual void sceneChanging(Engine&) {}
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineConfig& config() const { return config_; }
    Time& time() { return time_; }
    Assets& assets() { return *assets_; }
    Random& random() { return random_; }
    const LayerTable& layers() const { return layers_; }
    LayerTable& layers() { return layers_; }
    const Platform& platform() const { return platform_; }
    Scene& scene() { return *scene_; }
    /// The thread that puts saves, settings and maps on the disk (engine/core/FileWriter.h).
    FileWriter& writer() { return *writer_; }
    /// The screen's size in drawable px and the display scale (kept current by the window).
    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    bool headless() const { return config_.headless; }

    // --- modules --------------------------------------------------------------------------------
    template <class M>
    M& addModule(std::unique_ptr<M> m) {
        M& ref = *m;
        setSlotEntry<M>(moduleSlots_, static_cast<EngineModule*>(m.get()));
        drawsScene_ = drawsScene_ || m->drawsScene();
        modules_.push_back(std::move(m));
        return ref;
    }
    /// The module of this type, or nullptr (e.g. no renderer when headless).
    template <class M>
    M* module() const {
        return static_cast<M*>(slotEntry<M>(moduleSlots_));
    }

    // --- services of later layers --------------------------------------------------------------
    /// This engine's one S, made on first use: S(Engine&) when S has that constructor, else S(). It lives as
    /// long as the engine: past the scene's teardown (an onDestroy may still use it) and the modules; the
    /// services go in the reverse order of their making. Main thread only.
    template <class S>
    S& service() {
        if (S* s = findService<S>()) return *s;
        auto held = std::make_unique<HeldService<S>>(*this);
        S& ref = held->value;
        setSlotEntry<S>(serviceSlots_, static_cast<ServiceBase*>(held.get()));
        services_.push_back(std::move(held));
        return ref;
    }
    /// This engine's S when it has been made, else nullptr.
    template <class S>
    S* findService() const {
        ServiceBase* held = slotEntry<S>(serviceSlots_);
        return held ? &static_cast<HeldService<S>*>(held)->value : nullptr;
    }

    // --- scenes ---------------------------------------------------------------------------------
    /// Loads "Scenes/<name>". Every object of the old scene is destroyed (its hooks run) before the new
    /// scene's objects are created.
    /// Outside a frame the change happens now: false when the file is missing, malformed or fails to
    /// build (the new scene is then empty).
    /// During a frame the file is read and parsed now, and false (nothing queued, the current scene goes
    /// on) when it is missing or malformed; true means the change is queued for the end of this frame. A
    /// scene that then fails to build logs its error line, is left empty, and sceneLoaded() reads false.
    bool loadScene(const std::string& name);
    /// Whether the objects of the last scene change all loaded.
    bool sceneLoaded() const { return sceneLoaded_; }
    const std::string& sceneName() const { return scene_->name(); }

    // --- the loop -------------------------------------------------------------------------------
    /// Runs one frame lasting dt s (in deterministic mode the fixed frame time is used instead).
    void frame(float dt);
    /// Runs frames, timed by the clock, until quit() or the frame / game-time limit (0: none).
    void run(int64_t maxFrames = 0, double maxSeconds = 0);
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

    /// Ends the run: destroys every object of the scene (their onDestroy may still ask for writes) and waits
    /// until every write asked for has landed and reported back. The destructor does it too; call it first
    /// to read writer().unsaved() before the engine goes. No frame runs after it.
    void shutdown();

    /// The question long loads ask between their steps: true means give up, the run is ending (the game
    /// executable answers it from its SIGTERM / SIGINT flag). Template builds ask it every few hundred
    /// objects. Main thread only; none set: never.
    void setCancelCheck(std::function<bool()> check) { cancelCheck_ = std::move(check); }
    bool cancelRequested() const { return cancelCheck_ && cancelCheck_(); }

    /// Something the run was asked to do cannot be done (a map that does not load, no bike to ride): the
    /// game shows why and goes on, the run's summary carries it as "error", and the game executable ends a
    /// headless run with it (exit 1, the line on stderr).
    void reportFailure(const std::string& why);
    const std::vector<std::string>& failures() const { return failures_; }

    /// Figures that the last line of a headless run reports ("distance": 41.2, ...). Cheap to call every
    /// frame with the same value: an unchanged one is left as it is.
    void report(std::string_view key, Json value);
    const Json& reportValues() const { return report_; }

private:
    struct ServiceBase {
        virtual ~ServiceBase() = default;
    };
    template <class S>
    struct HeldService final : ServiceBase {
        explicit HeldService(Engine& engine) : value(make(engine)) {}
        static S make(Engine& engine) {
            if constexpr (std::is_constructible_v<S, Engine&>)
                return S(engine);
            else
                return S();
        }
        S value;
    };
    struct PendingScene {
        std::string name;
        std::filesystem::path file;
        Json json;
    };
    /// Finds, reads and parses a scene file; false with an error line.
    bool readScene(const std::string& name, std::filesystem::path& file, Json& json);
    /// file: nullptr when the scene could not be read (the new scene stays empty).
    bool changeScene(const std::string& name, const std::filesystem::path* file, const Json& json);

    EngineConfig config_;
    Platform platform_;
    Time time_;
    Random random_;
    LayerTable layers_;
    Screen screen_;
    std::unique_ptr<FileWriter> writer_;  // before the assets (which read what it has in line) and the scene
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleSlots_;              // by typeSlot of the type each was added as
    std::vector<std::unique_ptr<ServiceBase>> services_;  // in the order they were made
    std::vector<ServiceBase*> serviceSlots_;              // by typeSlot of the service's type
    bool drawsScene_ = false;  // a module draws the scene: frames run the beforeDraw walk
    std::optional<PendingScene> pendingScene_;
    bool sceneLoaded_ = true;
    bool inFrame_ = false;
    bool quit_ = false;
    bool shutDown_ = false;
    Json report_ = Json::object();
    std::function<bool()> cancelCheck_;
    std::vector<std::string> failures_;
    std::chrono::steady_clock::time_point last_;
};

}  // namespace eng
