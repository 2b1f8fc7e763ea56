/*
 * Saves files on a background thread so that the caller need not wait for the disk. Requests go
 * from line_ to current_ while they are carried out, then to heard_ with their outcome; mutex_
 * guards these moves. The handlers do not run on the worker: poll or finish calls them on its own
 * thread, so one of the two must be called for results to be heard. Until a request has been
 * carried out, the pending queries answer from memory what the disk does not show yet.
 */
#include "engine/core/FileWriter.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {

namespace {

/// The files a request touches, written or removed: requests with the same ones take each other's place.
std::vector<std::filesystem::path> filesOf(const WriteRequest& r) {
    std::vector<std::filesystem::path> out;
    for (const auto& f : r.files) out.push_back(f.file);
    out.insert(out.end(), r.removals.begin(), r.removals.end());
    // Sorted, so two requests match whatever order they name their files in.
    std::sort(out.begin(), out.end());
    return out;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

}  // namespace

// The thread enters run() at once, so the members run() uses must be declared ahead of thread_.
FileWriter::FileWriter(FileSystem& fs) : fs_(fs), thread_([this] { run(); }) {}

FileWriter::~FileWriter() {
    // Waits for all writes and runs their handlers on the destroying thread while the worker still
    // lives.
    finish();
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the worker cannot miss the wake-up between testing stop_ and
        // going to sleep.
        stop_ = true;
    }
    work_.notify_all();
    thread_.join();
}

void FileWriter::write(WriteRequest request) {
    if (request.files.empty() && request.removals.empty()) return;
    Entry entry;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::filesystem::path> key = filesOf(request);
        // Only waiting requests are replaced; the one in current_ is already being written, and
        // the new one lands after it. The match needs the same whole set: with {a, b} waiting, a
        // request for {a} alone joins as a separate entry.
        auto same = std::find_if(line_.begin(), line_.end(),
                                 [&](const Entry& e) { return filesOf(e.request) == key; });
        if (same != line_.end()) {
            // The waiting write is replaced; its handlers hear back with this one.
            entry.done = std::move(same->done);
            if (same->request.done) entry.done.push_back(std::move(same->request.done));
            line_.erase(same);
        }
        entry.request = std::move(request);
        // The replacement goes to the back: with A and B waiting, a new A leaves B, A.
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
        // Moved to heard_ and cleared from current_ under one lock, so finish cannot see the
        // request in neither place.
        heard_.push_back({std::move(*current_), std::move(outcome)});
        current_.reset();
        landed_.notify_all();
    }
}

WriteOutcome FileWriter::perform(FileSystem& fs, const WriteRequest& r) {
    WriteOutcome o;
    if (r.files.size() == 1)
        o.ok = files::writeTextAtomic(fs, r.files.front().file, r.files.front().text, o.error);
    else
        o.ok = files::writeGroupAtomic(fs, r.files, o.error);
    // Removals start only after the new files are written, so a failed write leaves the files to
    // be removed where they are.
    if (!o.ok) return o;
    std::set<std::filesystem::path> folders;
    for (const auto& file : r.removals) {
        fs.remove(file);
        // remove reports nothing, so the result is checked by looking for the file.
        if (fs.exists(file)) {
            o.ok = false;
            o.error = file.filename().string() + " could not be removed";
            return o;
        }
        folders.insert(folderOf(file));
    }
    // The set syncs each folder once: removing a/x, a/y and b/z syncs a and b.
    for (const auto& folder : folders)
        if (!fs.syncFolder(folder, o.error)) {
            o.ok = false;
            return o;
        }
    return o;
}

// With the label "map", files a and b and removal c, the line reads "Could not save map to a and b
// and removing c: " and then the reason.
void FileWriter::logFailure(const WriteRequest& r, const WriteOutcome& o) {
    std::string where;
    for (const auto& f : r.files) where += (where.empty() ? "" : " and ") + f.file.string();
    for (const auto& f : r.removals) where += (where.empty() ? "" : " and ") + ("removing " + f.string());
    log::error("Could not save " + (r.label.empty() ? "" : r.label + " to ") + where + ": " + o.error);
}

void FileWriter::poll() {
    std::vector<Landed> heard;
    {
        std::lock_guard lock(mutex_);
        // The outcomes are swapped out and reported without the lock, because a handler may call
        // write, which takes the same mutex.
        heard.swap(heard_);
    }
    for (Landed& l : heard) report(l);
}

// Updates unsaved_, failures_ and lastNotice_ without the mutex, so it belongs on the same thread
// as takeNotice. A later success for a file takes it out of unsaved_ again.
void FileWriter::report(Landed& landed) {
    const WriteRequest& r = landed.entry.request;
    if (landed.outcome.ok) {
        for (const auto& f : r.files) unsaved_.erase(f.file);
        for (const auto& f : r.removals) unsaved_.erase(f);
    } else {
        ++failures_;
        for (const auto& f : r.files) unsaved_.insert(f.file);
        if (!r.notice.empty()) lastNotice_ = r.notice;
        logFailure(r, landed.outcome);
    }
    WriteOutcome older = landed.outcome;
    older.merged = true;
    // After three merged writes of one file, the first two handlers hear the third write's outcome
    // with merged set, oldest first, and then the third handler hears the outcome itself.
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

// Works on the caller's thread, apart from the line: the handler has run by the time it returns,
// and unsaved_, failures_ and lastNotice_ stay as they were.
bool FileWriter::writeNow(WriteRequest request, FileSystem& fs) {
    if (request.files.empty() && request.removals.empty()) return true;
    WriteOutcome o = perform(fs, request);
    if (!o.ok) logFailure(request, o);
    if (request.done) request.done(o);
    return o.ok;
}

// The caller must hold mutex_, and the returned pointer is good only while it does, since it
// points into a queued request. Null with removed set means the newest request removes the file;
// null without it means nothing is pending.
const std::string* FileWriter::newestText(const std::filesystem::path& file, bool& removed) const {
    const std::filesystem::path wanted = file.lexically_normal();
    removed = false;
    // Within one request the removals come after the files.
    auto find = [&](const Entry& e) -> bool {
        for (const auto& f : e.request.removals)
            if (f.lexically_normal() == wanted) return removed = true;
        for (const auto& f : e.request.files)
            if (f.file.lexically_normal() == wanted) return true;
        return false;
    };
    auto text = [&](const Entry& e) -> const std::string* {
        if (removed) return nullptr;
        for (const auto& f : e.request.files)
            if (f.file.lexically_normal() == wanted) return &f.text;
        return nullptr;
    };
    // Searched from the newest request back, and current_ last because it is older than everything
    // in line_. The first request that names the file decides.
    for (auto it = line_.rbegin(); it != line_.rend(); ++it)
        if (find(*it)) return text(*it);
    if (current_ && find(*current_)) return text(*current_);
    return nullptr;
}

bool FileWriter::pendingText(const std::filesystem::path& file, std::string& out) const {
    std::lock_guard lock(mutex_);
    bool removed = false;
    const std::string* t = newestText(file, removed);
    // Copied while the lock is held, as the worker may drop the request right after; out is
    // unchanged when there is no text.
    if (t) out = *t;
    return t != nullptr;
}

bool FileWriter::pending(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    bool removed = false;
    return newestText(file, removed) != nullptr || removed;
}

bool FileWriter::pendingRemoval(const std::filesystem::path& file) const {
    std::lock_guard lock(mutex_);
    bool removed = false;
    newestText(file, removed);
    return removed;
}

std::vector<std::pair<std::filesystem::path, bool>> FileWriter::pendingIn(
    const std::filesystem::path& folder) const {
    std::lock_guard lock(mutex_);
    std::filesystem::path wanted = folder.lexically_normal();
    if (!wanted.has_filename()) wanted = wanted.parent_path();  // "Maps/" names the folder "Maps"
    // The set lists a file once though several requests name it, and gives the result in path
    // order. Files in subfolders do not count.
    std::set<std::filesystem::path> files;
    auto collect = [&](const Entry& e) {
        for (const auto& f : e.request.files)
            if (f.file.lexically_normal().parent_path() == wanted) files.insert(f.file.lexically_normal());
        for (const auto& f : e.request.removals)
            if (f.lexically_normal().parent_path() == wanted) files.insert(f.lexically_normal());
    };
    for (const Entry& e : line_) collect(e);
    if (current_) collect(*current_);
    std::vector<std::pair<std::filesystem::path, bool>> out;
    for (const auto& f : files) {
        bool removed = false;
        newestText(f, removed);
        // True when the newest request writes the file, false when it removes it.
        out.push_back({f, !removed});
    }
    return out;
}

bool FileWriter::takeNotice(std::string& out) {
    // Each notice is handed out once; a newer failure with a notice replaces one not yet taken.
    if (lastNotice_.empty()) return false;
    out = std::move(lastNotice_);
    lastNotice_.clear();
    return true;
}

size_t FileWriter::inLine() const {
    std::lock_guard lock(mutex_);
    // Finished requests count until poll or finish picks them up for their handlers.
    return line_.size() + (current_ ? 1 : 0) + heard_.size();
}

}  // namespace eng
