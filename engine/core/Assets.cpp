/*
 * Finds files for resource paths, reads them, and keeps the cache and the asynchronous loads in
 * order. Lookups and reads ask the writer first, so a file waiting to be written counts as it will
 * be. Worker threads only read and prepare; poll() later runs the finishing step, which fills the
 * cache, on the thread that calls it.
 */
#include "engine/core/Assets.h"

#include <fstream>
#include <sstream>

#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"

namespace eng {

Assets::Assets(std::vector<std::filesystem::path> roots, const FileWriter* writer)
    : roots_(std::move(roots)), writer_(writer) {}

Assets::~Assets() {
    waitAll();
}

std::optional<std::filesystem::path> Assets::resolve(std::string_view path,
                                                     const std::vector<std::string>& extensions) const {
    // Resource paths are relative and never climb out of a root.
    std::filesystem::path rel = std::filesystem::u8path(path);
    if (path.empty() || rel.is_absolute()) return std::nullopt;
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    auto lookIn = [&](const std::filesystem::path& root,
                      std::string_view below) -> std::optional<std::filesystem::path> {
        // A group write that a crash cut short is finished before its files are looked at.
        files::finishInterruptedGroup(FileSystem::real(),
                                      (root / std::filesystem::u8path(below)).parent_path());
        // The extension is appended, not replaced, so "a.b" is looked up as "a.b.txt". All
        // extensions are tried in one root before the next: with .txt and .json, a .json in the
        // first root wins over a .txt in the second.
        for (auto& ext : extensions) {
            std::filesystem::path candidate = root / std::filesystem::u8path(std::string(below) + ext);
            if (fileThere(candidate)) return candidate;
        }
        return std::nullopt;
    };
    for (auto& root : roots_)
        if (auto found = lookIn(root, path)) return found;
    for (auto& [prefix, folder] : mounts_)
        if (path.size() > prefix.size() && path.starts_with(prefix))
            if (auto found = lookIn(folder, path.substr(prefix.size()))) return found;
    return std::nullopt;
}

bool Assets::fileThere(const std::filesystem::path& file) const {
    // A write in line decides alone, whatever the disk holds now.
    if (writer_ && writer_->pending(file)) return !writer_->pendingRemoval(file);
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

bool Assets::mount(const std::string& prefix, std::filesystem::path folder) {
    for (auto& [p, f] : mounts_)
        if (p == prefix) return false;
    mounts_.push_back({prefix, std::move(folder)});
    return true;
}

std::filesystem::path Assets::mounted(const std::string& prefix) const {
    for (auto& [p, f] : mounts_)
        if (p == prefix) return f;
    return {};
}

bool Assets::writtenText(const std::filesystem::path& file, std::string& out) const {
    return writer_ && writer_->pendingText(file, out);
}

bool Assets::read(const std::filesystem::path& file, std::string& out) const {
    return writtenText(file, out) || readFile(file, out);
}

// Static and without shared state, since loadAsync() calls it from worker threads. An empty file
// gives an empty text and true, because the failed insertion marks ss and not in.
bool Assets::readFile(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = std::move(ss).str();
    return static_cast<bool>(in) || in.eof();
}

void Assets::poll() {
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].tryFinish()) {
            // The next entry moves into slot i, so i stays.
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (pending_.empty()) workers_.clear();  // joins the finished threads
}

void Assets::waitAll() {
    // Once the workers are joined their done flags are set, so the one poll() below can finish
    // their loads.
    for (auto& w : workers_)
        if (w.joinable()) w.join();
    workers_.clear();
    poll();
}

size_t Assets::unloadUnused() {
    // Dropping a material can free its textures, so sweep until nothing more goes.
    size_t dropped = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = cache_.begin(); it != cache_.end();) {
            // A count of 1 means only the cache holds it. If a texture is visited before the
            // material that uses it, the first sweep drops the material, the second the texture,
            // and a third finds nothing: 2 dropped.
            if (it->second.use_count() == 1) {
                it = cache_.erase(it);
                ++dropped;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return dropped;
}

std::shared_ptr<TextAsset> TextAsset::load(AssetSource& src) {
    auto t = std::make_shared<TextAsset>();
    // Takes the bytes over without a copy, leaving src.bytes unusable for the caller.
    t->text = std::move(src.bytes);
    return t;
}

}  // namespace eng
