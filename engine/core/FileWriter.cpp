#include "engine/core/FileWriter.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {

std::vector<std::filesystem::path> filesOf(const WriteRequest& r) {
    std::vector<std::filesystem::path> out;
    for (const auto& f : r.files) out.push_back(f.file);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

FileWriter::FileWriter(FileSystem& fs) : fs_(fs), thread_([this] { run(); }) {}

FileWriter::~FileWriter() {
    finish();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    thread_.join();
}

void FileWriter::write(WriteRequest request) {
    if (request.files.empty()) return;
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::filesystem::path> key = filesOf(request);
        auto same = std::find_if(line_.begin(), line_.end(),
                                 [&](const Entry& e) { return filesOf(e.request) == key; });
        if (same != line_.end()) {
            // The waiting write is replaced; its handlers hear back with this one.
            entry.done = std::move(same->done);
            if (same->request.done) entry.done.push_back(std::move(same->request.done));
            line_.erase(same);
        }
        entry.request = std::move(request);
        line_.push_back(std::move(entry));
    }
    work_.notify_one();
}

void FileWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !line_.empty(); });
        if (line_.empty()) return;  // stopping, and nothing is left to write
        current_ = std::move(line_.front());
        line_.pop_front();
        lock.unlock();
        // Only this thread changes current_, so it is read here without the lock.
        WriteOutcome outcome = perform(fs_, current_->request);
        lock.lock();
        heard_.push_back({std::move(*current_), std::move(outcome)});
        current_.reset();
        landed_.notify_all();
    }
}

WriteOutcome FileWriter::perform(FileSystem& fs, const WriteRequest& r) {
    WriteOutcome o;
    if (r.files.size() == 1 && r.files.front().remove) {
        const std::filesystem::path& file = r.files.front().file;
        fs.remove(file);
        o.ok =
            !fs.exists(file) && fs.syncFolder(file.parent_path().empty() ? "." : file.parent_path(), o.error);
        if (o.error.empty() && !o.ok) o.error = "the file is still there";
    } else if (r.files.size() == 1) {
        o.ok = files::writeTextAtomic(fs, r.files.front().file, r.files.front().text, o.error);
    } else {
        for (const auto& f : r.files)
            if (f.remove) {
                o.error = "a group write cannot remove " + f.file.string();
                return o;
            }
        o.ok = files::writeGroupAtomic(fs, r.files, o.error);
    }
    return o;
}

void FileWriter::logFailure(const WriteRequest& r, const WriteOutcome& o) {
    std::string where;
    for (const auto& f : r.files) where += (where.empty() ? "" : " and ") + f.file.string();
    log::error("Could not save " + (r.label.empty() ? "" : r.label + " to ") + where + ": " + o.error);
}

void FileWriter::poll() {
    std::vector<Landed> heard;
    {
        std::lock_guard lock(mutex_);
        heard.swap(heard_);
    }
    for (Landed& l : heard) report(l);
}

void FileWriter::report(Landed& landed) {
    const WriteRequest& r = landed.entry.request;
    if (landed.outcome.ok) {
        for (const auto& f : r.files) unsaved_.erase(f.file);
    } else {
        ++failures_;
        for (const auto& f : r.files) unsaved_.insert(f.file);
        if (!r.notice.empty()) lastNotice_ = r.notice;
        logFailure(r, landed.outcome);
    }
    WriteOutcome older = landed.outcome;
    older.merged = true;
    for (auto& done : landed.entry.done) done(older);
    if (r.done) r.done(landed.outcome);
}

void FileWriter::finish() {
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            landed_.wait(lock, [&] { return line_.empty() && !current_; });
            if (heard_.empty()) return;
        }
        poll();  // a handler may ask for another write: the loop waits for that one too
    }
}

bool FileWriter::writeNow(WriteRequest request, FileSystem& fs) {
    if (request.files.empty()) return true;
    WriteOutcome o = perform(fs, request);
    if (!o.ok) logFailure(request, o);
    if (request.done) request.done(o);
    return o.ok;
}

const files::FileText* FileWriter::newest(const std::filesystem::path& file) const {
    const std::filesystem::path wanted = file.lexically_normal();
    auto find = [&](const Entry& e) -> const files::FileText* {
        for (const auto& f : e.request.files)
            if (f.file.lexically_normal() == wanted) return &f;
        return nullptr;
    };
    for (auto it = line_.rbegin(); it != line_.rend(); ++it)
        if (const files::FileText* t = find(*it)) return t;
    return current_ ? find(*current_) : nullptr;
}

bool FileWriter::pendingText(const std::filesystem::path& file, std::string& out) const {
    std::lock_guard lock(mutex_);
    const files::FileText* t = newest(file);
    if (t && !t->remove) out = t->text;
    return t && !t->remove;
}

bool FileWriter::removalPending(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    const files::FileText* t = newest(file);
    return t && t->remove;
}

bool FileWriter::pending(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    return newest(file) != nullptr;
}

bool FileWriter::takeNotice(std::string& out) {
    if (lastNotice_.empty()) return false;
    out = std::move(lastNotice_);
    lastNotice_.clear();
    return true;
}

size_t FileWriter::inLine() const {
    std::lock_guard lock(mutex_);
    return line_.size() + (current_ ? 1 : 0) + heard_.size();
}

}  // namespace eng
