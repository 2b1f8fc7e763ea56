#pragma once
// Loading by resource path, without extension, from one or more resource roots (the hand-written assets
// folder and the build's generated one). Loaded assets are cached and shared; unloadUnused() drops the
// ones nobody references any more.
//
// Files in line at the engine's writer read as the text they are being written with (a map saved a moment
// ago opens as saved; one whose removal is in line is not found), and a folder where a crashed writer left a
// group write half done (engine/core/Files.h) has that write finished before anything is looked up in it.
//
// A folder outside the roots can be mounted under a prefix of resource paths: the player's own maps in the
// data folder answer "Prefabs/MapTree/<name>" after the roots have been searched.
//
// An asset class T provides
//   static constexpr const char* kExtensions[] = {".png"};             // tried in order
//   static std::shared_ptr<T> load(AssetSource& src);                   // main thread; nullptr on failure,
//                                                                       // with the reason in src.error
// and optionally, to do heavy work on a worker thread during loadAsync:
//   static std::shared_ptr<void> prepare(const std::string& bytes, std::string& error);
// in which case src.prepared holds what prepare returned.
#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

namespace eng {

class Assets;
class FileWriter;

/// What an asset loader is handed: where the asset is and its bytes.
struct AssetSource {
    Assets& assets;
    std::string path;                ///< resource path without extension
    std::filesystem::path file;      ///< the file found under a resource root
    std::string bytes;               ///< the whole file
    std::shared_ptr<void> prepared;  ///< result of T::prepare when the load was asynchronous
    std::string error;               ///< set by a loader that fails: why, in one line
};

/// An asynchronous load in flight; poll it once per frame.
template <class T>
class AsyncLoad {
public:
    bool done() const { return done_; }
    float progress() const { return done_ ? 1.0f : progress_.load(); }  ///< 0..1
    /// The asset once done, or nullptr when the load failed.
    std::shared_ptr<T> asset() const { return asset_; }
    /// Why a finished load produced no asset ("not found", "malformed JSON: ..."); empty otherwise.
    const std::string& error() const { return error_; }

private:
    friend class Assets;
    class FileWriter;
    std::atomic<float> progress_{0};
    std::atomic<bool> workerDone_{false};
    bool done_ = false;
    std::shared_ptr<T> asset_;
    std::string path_;
    std::filesystem::path file_;
    std::string bytes_;
    std::shared_ptr<void> prepared_;
    std::string error_;
};

class Assets {
public:
    /// writer: whose writes in line are read as written (nullptr: files are read from the disk only).
    explicit Assets(std::vector<std::filesystem::path> roots, const FileWriter* writer = nullptr);
    ~Assets();

    const std::vector<std::filesystem::path>& roots() const { return roots_; }
    /// Resource paths that begin with prefix (which ends in "/") are also looked for in folder, with the rest
    /// of the path below it, after every root. A prefix mounted again keeps its first folder (false then).
    bool mount(const std::string& prefix, std::filesystem::path folder);
    /// The folder mounted under prefix, or empty.
    std::filesystem::path mounted(const std::string& prefix) const;
    /// The file for a resource path with one of the extensions, searched root by root.
    std::optional<std::filesystem::path> resolve(std::string_view path,
                                                 const std::vector<std::string>& extensions) const;

    /// Loads synchronously (or returns the cached asset). Logs one error line and returns nullptr on failure.
    template <class T>
    std::shared_ptr<T> load(std::string_view path) {
        std::string key(path);
        if (auto it = cache_.find({typeid(T), key}); it != cache_.end())
            return std::static_pointer_cast<T>(it->second);
        auto file = resolve(key, extensionsOf<T>());
        if (!file) {
            log::error("Asset not found: \"" + key + "\" (looked for " + describeLookup<T>() + ")");
            return nullptr;
        }
        AssetSource src{*this, key, *file, {}, nullptr, {}};
        if (!read(*file, src.bytes)) {
            log::error("Asset could not be read: " + file->string());
            return nullptr;
        }
        std::shared_ptr<T> asset = T::load(src);
        if (!asset) return nullptr;
        asset->setResourcePath(key);
        cache_[{typeid(T), key}] = asset;
        return asset;
    }

    /// Starts a load whose file reading (and T::prepare) runs on a worker thread; finished by poll().
    template <class T>
    std::shared_ptr<AsyncLoad<T>> loadAsync(std::string_view path) {
        auto op = std::make_shared<AsyncLoad<T>>();
        op->path_ = std::string(path);
        if (auto it = cache_.find({typeid(T), op->path_}); it != cache_.end()) {
            op->asset_ = std::static_pointer_cast<T>(it->second);
            op->done_ = true;
            return op;
        }
        auto file = resolve(op->path_, extensionsOf<T>());
        if (!file) {
            op->error_ = "not found (looked for " + describeLookup<T>() + ")";
            log::error("Asset not found: \"" + op->path_ + "\" (looked for " + describeLookup<T>() + ")");
            op->done_ = true;
            return op;
        }
        op->file_ = *file;
        bool inLine = writtenText(op->file_, op->bytes_);
        workers_.emplace_back([op, inLine] {
            if (!inLine && !readFile(op->file_, op->bytes_)) op->error_ = "could not be read";
            op->progress_ = 0.5f;
            if constexpr (requires(const std::string& b, std::string& e) { T::prepare(b, e); }) {
                if (op->error_.empty()) op->prepared_ = T::prepare(op->bytes_, op->error_);
            }
            op->progress_ = 0.9f;
            op->workerDone_ = true;
        });
        pending_.push_back({[this, op]() -> bool {
            if (!op->workerDone_) return false;
            finish<T>(*op);
            return true;
        }});
        return op;
    }

    /// Finishes asynchronous loads whose worker is done (call once per frame on the main thread).
    void poll();
    /// Blocks until every asynchronous load has finished (for tests and shutdown).
    void waitAll();
    /// Drops cached assets that nothing else references; returns how many were dropped.
    size_t unloadUnused();
    size_t cachedCount() const { return cache_.size(); }

    static bool readFile(const std::filesystem::path& file, std::string& out);
    /// The file's text: the newest one in line at the writer, else the disk's.
    bool read(const std::filesystem::path& file, std::string& out) const;

private:
    /// The text a write in line at the writer gives the file; false when none is in line.
    bool writtenText(const std::filesystem::path& file, std::string& out) const;
    /// Whether the file is there, or will be once the writer's line has landed.
    bool fileThere(const std::filesystem::path& file) const;

    template <class T>
    static std::vector<std::string> extensionsOf() {
        return {std::begin(T::kExtensions), std::end(T::kExtensions)};
    }
    template <class T>
    static std::string describeLookup() {
        std::string s;
        for (auto& e : extensionsOf<T>()) s += (s.empty() ? "" : ", ") + e;
        return s;
    }
    template <class T>
    void finish(AsyncLoad<T>& op) {
        op.done_ = true;
        if (!op.error_.empty()) {
            log::error("Asset \"" + op.path_ + "\" (" + op.file_.string() + "): " + op.error_);
            return;
        }
        if (auto it = cache_.find({typeid(T), op.path_}); it != cache_.end()) {
            op.asset_ = std::static_pointer_cast<T>(it->second);
            return;
        }
        AssetSource src{*this, op.path_, op.file_, std::move(op.bytes_), std::move(op.prepared_), {}};
        op.asset_ = T::load(src);
        if (op.asset_) {
            op.asset_->setResourcePath(op.path_);
            cache_[{typeid(T), op.path_}] = op.asset_;
        } else {
            op.error_ = src.error.empty() ? "the file does not load" : src.error;
        }
    }
    struct Pending {
        std::function<bool()> tryFinish;
    };

    std::vector<std::filesystem::path> roots_;
    std::vector<std::pair<std::string, std::filesystem::path>> mounts_;
    const FileWriter* writer_ = nullptr;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
    std::vector<Pending> pending_;
    std::vector<std::jthread> workers_;
};

/// Plain text, loaded from .txt or .json files.
class TextAsset : public Asset {
public:
    static constexpr const char* kExtensions[] = {".txt", ".json"};
    static std::shared_ptr<TextAsset> load(AssetSource& src);
    std::string text;
};

}  // namespace eng
