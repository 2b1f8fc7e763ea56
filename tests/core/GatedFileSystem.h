#pragma once
// A disk that holds its syncs: the real file system, except that sync() waits while the gate is shut, as a
// disk busy flushing other files does. It also records every step it is asked for ("sync save.json"), in
// order. A sync held longer than kLongest goes on by itself and marks the run timedOut(), so code that
// waits for the disk where it must not fails its test instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"

namespace test {

class GatedFileSystem : public eng::FileSystem {
public:
    static constexpr std::chrono::seconds kLongest{20};

    /// Shuts the gate: syncs wait from now on.
    void shut() {
        std::lock_guard l(m_);
        open_ = false;
    }
    /// Opens the gate: waiting syncs go on.
    void open() {
        {
            std::lock_guard l(m_);
            open_ = true;
        }
        cv_.notify_all();
    }
    /// Waits until a sync is held at the shut gate (false if none comes within kLongest).
    bool waitUntilHeld() {
        std::unique_lock l(m_);
        return cv_.wait_for(l, kLongest, [&] { return held_ > 0; });
    }
    int held() const {
        std::lock_guard l(m_);
        return held_;
    }
    bool timedOut() const {
        std::lock_guard l(m_);
        return timedOut_;
    }
    /// The steps so far, file names only ("rename save.json.tmp.12.0 save.json"); temporaries' numbers kept.
    std::vector<std::string> steps() const {
        std::lock_guard l(m_);
        return steps_;
    }

    bool makeFolders(const std::filesystem::path& f, std::string& e) override {
        return real().makeFolders(f, e);
    }
    bool create(const std::filesystem::path& f, std::string_view b, std::string& e) override {
        note("create " + f.filename().string());
        return real().create(f, b, e);
    }
    bool sync(const std::filesystem::path& f, std::string& e) override {
        {
            std::unique_lock l(m_);
            steps_.push_back("sync " + f.filename().string());
            ++held_;
            cv_.notify_all();
            if (!cv_.wait_for(l, kLongest, [&] { return open_; })) timedOut_ = true;
            --held_;
        }
        return real().sync(f, e);
    }
    bool rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& e) override {
        note("rename " + from.filename().string() + " " + to.filename().string());
        return real().rename(from, to, e);
    }
    bool syncFolder(const std::filesystem::path& f, std::string& e) override {
        note("syncFolder");
        return real().syncFolder(f, e);
    }
    void remove(const std::filesystem::path& f) override {
        note("remove " + f.filename().string());
        real().remove(f);
    }
    bool exists(const std::filesystem::path& f) override { return real().exists(f); }
    bool read(const std::filesystem::path& f, std::string& out) override { return real().read(f, out); }
    std::vector<std::string> list(const std::filesystem::path& f) override { return real().list(f); }
    std::shared_ptr<void> lockFolder(const std::filesystem::path& f, bool wait) override {
        return real().lockFolder(f, wait);
    }

private:
    static eng::FileSystem& real() { return eng::FileSystem::real(); }
    void note(std::string s) {
        std::lock_guard l(m_);
        steps_.push_back(std::move(s));
    }

    mutable std::mutex m_;
    std::condition_variable cv_;
    bool open_ = true;
    int held_ = 0;
    bool timedOut_ = false;
    std::vector<std::string> steps_;
};

}  // namespace test
