/*
 * Keeps a list of the replay files in one folder and decides which of them stay. The list is read
 * from the disk once, by the first call that needs it; after that keep and remove change it
 * directly and send the file work to the writer, so it can run ahead of the disk. After each
 * change the list is newest first and the best marks are set anew, and prune depends on both.
 */
#include "game/ReplayShelf.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <system_error>

#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/ReplayFile.h"
#include "level/CourseCode.h"

namespace {

// Names in a folder differ, so runs that started in the same second still have one fixed order.
bool newerFirst(const ReplayShelf::Entry& a, const ReplayShelf::Entry& b) {
    if (a.header.startedAt != b.header.startedAt) return a.header.startedAt > b.header.startedAt;
    return a.name > b.name;
}

void send(eng::FileWriter* writer, eng::WriteRequest w) {
    if (writer)
        writer->write(std::move(w));
    else
        eng::FileWriter::writeNow(std::move(w));
}

}  // namespace

ReplayShelf::ReplayShelf(std::filesystem::path dataFolder, eng::FileWriter* writer)
    : folder_(std::move(dataFolder) / kFolder), writer_(writer) {}

std::string ReplayShelf::courseOf(const ReplayHeader& h) {
    if (h.mode == GameType::Game_Rally) return CourseCode{h.seed, h.roughness}.text();
    return h.map;
}

std::string ReplayShelf::fileNameFor(const ReplayHeader& h) {
    std::time_t t = static_cast<std::time_t>(h.startedAt);
    std::tm utc{};
    // In UTC, so the name does not depend on the time zone: startedAt 86399 gives 19700101-235959.
    gmtime_r(&t, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y%m%d-%H%M%S", &utc);
    return courseOf(h) + "-" + h.bike + "-" + when + ReplayFile::kExtension;
}

void ReplayShelf::scan() {
    // Set before the folder check, so a missing folder counts as an empty shelf and is not looked
    // for again.
    scanned_ = true;
    entries_.clear();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder_, ec)) return;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        const std::filesystem::path& p = item.path();
        if (p.extension() != ReplayFile::kExtension || !item.is_regular_file(ec)) continue;
        // A file whose removal is still waiting can be on the disk yet, and would come back to the
        // list.
        if (writer_ && writer_->pendingRemoval(p)) continue;
        Entry e;
        e.name = p.filename().string();
        ReplayRead r = ReplayFile::read(p, writer_, true);
        // A refused file stays listed with its reason. Its header is the default one with
        // startedAt 0, so it sorts behind runs with a later start.
        if (r.replay)
            e.header = r.replay->header;
        else
            e.problem = r.why;
        entries_.push_back(std::move(e));
    }
    std::sort(entries_.begin(), entries_.end(), newerFirst);
    markBest();
}

const std::vector<ReplayShelf::Entry>& ReplayShelf::entries() {
    if (!scanned_) scan();
    return entries_;
}

void ReplayShelf::markBest() {
    std::map<std::pair<std::string, std::string>, Entry*> fastest;
    for (Entry& e : entries_) {
        e.best = false;
        if (!e.problem.empty() || !e.header.finished) continue;
        // A new key gives a null slot, which is filled right below. The pointers hold because
        // entries_ neither grows nor moves in here.
        Entry*& f = fastest[{courseOf(e.header), e.header.bike}];
        // The fastest; of two as fast, the one that was ridden first.
        if (!f || e.header.runSteps < f->header.runSteps ||
            (e.header.runSteps == f->header.runSteps && !newerFirst(e, *f)))
            f = &e;
    }
    for (auto& [key, e] : fastest) e->best = true;
}

void ReplayShelf::prune() {
    int others = 0;
    // Names are copied because remove erases from entries_, which would break the loop and any
    // name still referring into it. With 23 others, the three oldest go.
    std::vector<std::string> dropped;
    for (const Entry& e : entries_)  // newest first
        if (!e.best && ++others > kKeepOthers) dropped.push_back(e.name);
    for (const std::string& name : dropped) remove(name);
}

std::string ReplayShelf::keep(const Replay& replay) {
    // Scanned before the write goes out, or a first scan could find the new file and list it
    // twice.
    entries();
    std::string base = fileNameFor(replay.header);
    std::string name = base;
    std::string stem = base.substr(0, base.size() - std::string(ReplayFile::kExtension).size());
    // A second run with the same base name gets -2, the next -3, so no listed file is overwritten.
    for (int n = 2;
         std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; }); ++n)
        name = stem + "-" + std::to_string(n) + ReplayFile::kExtension;
    eng::WriteRequest w;
    w.files = {{pathOf(name), replay.encode()}};
    w.label = "the replay";
    w.notice = kSaveFailedNotice;
    send(writer_, std::move(w));
    entries_.push_back({name, replay.header, "", false});
    // prune reads the order and the marks, so both are brought up to date first.
    std::sort(entries_.begin(), entries_.end(), newerFirst);
    markBest();
    prune();
    eng::log::info("Replay kept: " + pathOf(name).string());
    return name;
}

void ReplayShelf::removeFile(const std::string& name) {
    eng::WriteRequest w;
    w.removals = {pathOf(name)};
    w.label = "the replay's removal";
    send(writer_, std::move(w));
}

bool ReplayShelf::remove(const std::string& name) {
    entries();
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == name; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    removeFile(name);
    // If the best run went, the next fastest of its course and bike takes the mark.
    markBest();
    return true;
}

const ReplayShelf::Entry* ReplayShelf::best(const std::string& course, const std::string& bike) {
    // The pointer goes into entries_ and is good only until the next keep or remove.
    for (const Entry& e : entries())
        if (e.best && e.header.bike == bike && courseOf(e.header) == course) return &e;
    return nullptr;
}

bool ReplayShelf::exportTo(const std::string& name, const std::filesystem::path& to, std::string& why,
                           std::function<void(const eng::WriteOutcome&)> done) {
    std::string bytes;
    std::filesystem::path from = pathOf(name);
    // A replay kept a moment ago may still be waiting in the writer, so its text is looked for
    // there before the disk.
    if (!(writer_ && writer_->pendingText(from, bytes)) && !eng::files::readText(from, bytes)) {
        why = "the replay " + name + " cannot be read";
        return false;
    }
    std::error_code ec;
    if (to.empty() || std::filesystem::is_directory(to, ec)) {
        why = "\"" + to.string() + "\" is a folder, not a file";
        return false;
    }
    eng::WriteRequest w;
    w.files = {{to, std::move(bytes)}};
    w.label = "the exported replay";
    w.notice = kSaveFailedNotice;
    w.done = std::move(done);
    send(writer_, std::move(w));
    return true;
}
