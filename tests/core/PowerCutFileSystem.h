#pragma once
// A file system in memory that knows what a power cut would leave. File data reaches the disk only when the
// file is synced (a file created and never synced comes back empty); a folder's names (creations, renames,
// removals) reach it when the folder is synced, and of the changes made since, any may have reached it and
// any not, in no particular order (the most a file system promises without a sync).
// powerCutStates() lists every state a cut right now could leave; afterStep runs after every step, so a test
// can look at each moment of a write.
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/FileSystem.h"

namespace test {

class PowerCutFileSystem : public eng::FileSystem {
public:
    using Folder = std::map<std::string, std::string>;  ///< file name -> content
    using State = std::map<std::filesystem::path, Folder>;

    /// Starts with these folders and files, all of them on the disk.
    explicit PowerCutFileSystem(const State& start = {}) {
        for (const auto& [path, files] : start) {
            Dir& d = dirs_[path];
            for (const auto& [name, text] : files) {
                d.names[name] = static_cast<int>(inodes_.size());
                inodes_.push_back({text, text});
            }
            d.synced = d.names;
        }
    }

    std::function<void()> afterStep;  ///< runs after every step (on the writing thread)

    /// Every state a power cut now could leave, one per mix of the folders' possible names.
    std::vector<State> powerCutStates() const {
        std::lock_guard l(m_);
        std::vector<State> out{State{}};
        for (const auto& [path, d] : dirs_) {
            std::vector<State> next;
            // Each subset of the changes since the last sync, applied in the order they were made.
            for (size_t subset = 0; subset < (size_t{1} << d.since.size()); ++subset) {
                std::map<std::string, int> names = d.synced;
                for (size_t k = 0; k < d.since.size(); ++k) {
                    if (!(subset >> k & 1)) continue;
                    for (const auto& [name, inode] : d.since[k]) {
                        if (inode < 0)
                            names.erase(name);
                        else
                            names[name] = inode;
                    }
                }
                Folder f;
                for (const auto& [name, inode] : names) f[name] = inodes_[static_cast<size_t>(inode)].durable;
                for (State s : out) {
                    s[path] = f;
                    next.push_back(std::move(s));
                }
            }
            out = std::move(next);
        }
        return out;
    }

    bool makeFolders(const std::filesystem::path& f, std::string&) override {
        return step([&] {
            dirs_[f];
            return true;
        });
    }
    bool create(const std::filesystem::path& f, std::string_view bytes, std::string& e) override {
        return step([&] {
            Dir* d = dir(f, e);
            if (!d) return false;
            if (d->names.count(name(f))) return fail(e, "File exists");
            int inode = static_cast<int>(inodes_.size());
            inodes_.push_back({std::string(bytes), ""});
            d->names[name(f)] = inode;
            d->since.push_back({{name(f), inode}});
            return true;
        });
    }
    bool sync(const std::filesystem::path& f, std::string& e) override {
        return step([&] {
            int* inode = find(f);
            if (!inode) return fail(e, "No such file or directory");
            Inode& i = inodes_[static_cast<size_t>(*inode)];
            i.durable = i.data;
            return true;
        });
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& e) override {
        return step([&] {
            int* inode = find(from);
            Dir* d = dir(to, e);
            if (!inode || !d) return fail(e, "No such file or directory");
            if (from.parent_path() != to.parent_path()) return fail(e, "Invalid cross-device link");
            int moved = *inode;
            d->names.erase(name(from));
            d->names[name(to)] = moved;
            d->since.push_back({{name(to), moved}, {name(from), -1}});
            return true;
        });
    }
    bool syncFolder(const std::filesystem::path& f, std::string& e) override {
        return step([&] {
            auto it = dirs_.find(f);
            if (it == dirs_.end()) return fail(e, "No such file or directory");
            it->second.synced = it->second.names;
            it->second.since.clear();
            return true;
        });
    }
    void remove(const std::filesystem::path& f) override {
        step([&] {
            std::string ignored;
            Dir* d = dir(f, ignored);
            if (d && d->names.erase(name(f))) d->since.push_back({{name(f), -1}});
            return true;
        });
    }
    bool exists(const std::filesystem::path& f) override {
        std::lock_guard l(m_);
        return find(f) != nullptr;
    }
    bool read(const std::filesystem::path& f, std::string& out) override {
        std::lock_guard l(m_);
        int* inode = find(f);
        if (!inode) return false;
        out = inodes_[static_cast<size_t>(*inode)].data;
        return true;
    }
    std::vector<std::string> list(const std::filesystem::path& f) override {
        std::lock_guard l(m_);
        std::vector<std::string> out;
        auto it = dirs_.find(f);
        if (it != dirs_.end())
            for (const auto& [n, inode] : it->second.names) out.push_back(n);
        return out;
    }
    std::shared_ptr<void> lockFolder(const std::filesystem::path&, bool) override {
        return std::make_shared<int>(0);
    }

private:
    struct Inode {
        std::string data;     // what reads see
        std::string durable;  // what is on the disk
    };
    struct Dir {
        std::map<std::string, int> names;                             // what reads see
        std::map<std::string, int> synced;                            // on the disk
        std::vector<std::vector<std::pair<std::string, int>>> since;  // changes since, in order (-1: removed)
    };

    /// Runs one step under the lock, then afterStep.
    template <class F>
    bool step(F f) {
        bool ok;
        {
            std::lock_guard l(m_);
            ok = f();
        }
        if (afterStep) afterStep();
        return ok;
    }
    static bool fail(std::string& e, const char* why) {
        e = why;
        return false;
    }
    static std::string name(const std::filesystem::path& f) { return f.filename().string(); }
    Dir* dir(const std::filesystem::path& f, std::string& e) {
        auto it = dirs_.find(f.parent_path());
        if (it == dirs_.end()) {
            e = "No such file or directory";
            return nullptr;
        }
        return &it->second;
    }
    int* find(const std::filesystem::path& f) {
        auto it = dirs_.find(f.parent_path());
        if (it == dirs_.end()) return nullptr;
        auto n = it->second.names.find(name(f));
        return n == it->second.names.end() ? nullptr : &n->second;
    }

    mutable std::mutex m_;
    std::map<std::filesystem::path, Dir> dirs_;
    std::vector<Inode> inodes_;
};

}  // namespace test
