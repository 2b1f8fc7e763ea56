#include "engine/core/Files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <set>

#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace eng::files {

namespace {

constexpr const char* kTempMark = ".tmp.";

std::filesystem::path folderOf(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

/// "<file>.tmp.<pid>.<n>": unique for every write of every thread and process.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    static std::atomic<uint64_t> counter{0};
    std::filesystem::path tmp = file;
    tmp += kTempMark + std::to_string(::getpid()) + "." + std::to_string(counter++);
    return tmp;
}

/// Removes the temporaries of this target left by writers that no longer run (killed mid-write).
void removeStaleTemporaries(FileSystem& fs, const std::filesystem::path& file) {
    std::filesystem::path folder = folderOf(file);
    const std::string prefix = file.filename().string() + kTempMark;
    for (const std::string& name : fs.list(folder)) {
        if (!name.starts_with(prefix)) continue;
        std::string rest = name.substr(prefix.size());
        size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string::npos) continue;
        long pid = 0;
        try {
            pid = std::stol(rest.substr(0, dot));
        } catch (...) {
            continue;
        }
        if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) fs.remove(folder / name);
    }
}

/// Writes and syncs text into a fresh temporary of file; its path, or empty with error set.
std::filesystem::path stage(FileSystem& fs, const std::filesystem::path& file, const std::string& text,
                            std::string& error) {
    std::filesystem::path tmp = temporaryFor(file);
    if (!fs.create(tmp, text, error) || !fs.sync(tmp, error)) {
        fs.remove(tmp);
        return {};
    }
    return tmp;
}

bool syncFolderOrWarn(FileSystem& fs, const std::filesystem::path& folder) {
    std::string why;
    if (fs.syncFolder(folder, why)) return true;
    log::warning("Wrote into " + folder.string() + " but could not sync the folder: " + why);
    return false;
}

/// The journal's (temporary, target) names, or false when it is not a whole journal.
bool parseJournal(const std::string& text, std::vector<std::pair<std::string, std::string>>& out) {
    auto j = Json::parse(text);
    const Json* files = j && j->isObject() ? j->get("files") : nullptr;
    if (!files || !files->isArray()) return false;
    for (const Json& pair : files->items()) {
        if (!pair.isArray() || pair.items().size() != 2 || !pair.items()[0].isString() ||
            !pair.items()[1].isString())
            return false;
        const std::string &from = pair.items()[0].asString(), &to = pair.items()[1].asString();
        // Names in the folder only: a journal never moves anything elsewhere.
        for (const std::string& name : {from, to})
            if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
                return false;
        out.emplace_back(from, to);
    }
    return true;
}

/// finishInterruptedGroup with the folder's lock held.
bool finishLocked(FileSystem& fs, const std::filesystem::path& folder) {
    std::filesystem::path journal = folder / kGroupJournal;
    std::string text;
    if (!fs.exists(journal) || !fs.read(journal, text)) return false;
    std::vector<std::pair<std::string, std::string>> moves;
    if (!parseJournal(text, moves)) {
        log::warning("Removed an unreadable group-write journal: " + journal.string());
        fs.remove(journal);
        return false;
    }
    std::string names;
    for (const auto& [from, to] : moves) {
        if (fs.exists(folder / from)) {
            std::string why;
            if (!fs.rename(folder / from, folder / to, why)) {
                log::error("Could not finish an interrupted save in " + folder.string() + ": " + to + ": " +
                           why);
                return false;
            }
        }
        names += (names.empty() ? "" : ", ") + to;
    }
    syncFolderOrWarn(fs, folder);
    fs.remove(journal);
    log::info("Finished an interrupted save in " + folder.string() + ": " + names);
    return true;
}

}  // namespace

bool readText(const std::filesystem::path& file, std::string& out) {
    return FileSystem::real().read(file, out);
}

bool writeTextAtomic(const std::filesystem::path& file, const std::string& text) {
    std::string why;
    if (writeTextAtomic(FileSystem::real(), file, text, why)) return true;
    log::error("Cannot write " + file.string() + ": " + why);
    return false;
}

bool writeTextAtomic(FileSystem& fs, const std::filesystem::path& file, const std::string& text,
                     std::string& error) {
    std::filesystem::path folder = folderOf(file);
    if (!fs.makeFolders(folder, error)) return false;
    finishInterruptedGroup(fs, folder);  // its temporaries must not be taken for stale ones
    removeStaleTemporaries(fs, file);
    std::filesystem::path tmp = stage(fs, file, text, error);
    if (tmp.empty()) return false;
    if (!fs.rename(tmp, file, error)) {
        fs.remove(tmp);
        return false;
    }
    syncFolderOrWarn(fs, folder);
    return true;
}

bool writeGroupAtomic(FileSystem& fs, const std::vector<FileText>& group, std::string& error) {
    if (group.empty()) return true;
    std::filesystem::path folder = folderOf(group.front().file);
    std::set<std::filesystem::path> names;
    for (const FileText& f : group) {
        if (folderOf(f.file) != folder || f.file.filename() == kGroupJournal ||
            !names.insert(f.file).second) {
            error = "the files of a group must be different files of one folder";
            return false;
        }
    }
    if (!fs.makeFolders(folder, error)) return false;
    std::shared_ptr<void> lock = fs.lockFolder(folder);
    finishLocked(fs, folder);
    std::vector<std::filesystem::path> staged;
    auto dropStaged = [&] {
        for (const auto& s : staged) fs.remove(s);
    };
    for (const FileText& f : group) {
        removeStaleTemporaries(fs, f.file);
        std::filesystem::path tmp = stage(fs, f.file, f.text, error);
        if (tmp.empty()) {
            dropStaged();
            return false;
        }
        staged.push_back(tmp);
    }
    // The temporaries' names reach the disk before the journal that points at them: once the journal is
    // there, a temporary that is missing has been renamed into place.
    if (!fs.syncFolder(folder, error)) {
        dropStaged();
        return false;
    }
    Json moves = Json::array();
    for (size_t i = 0; i < group.size(); ++i)
        moves.push(Json::array({staged[i].filename().string(), group[i].file.filename().string()}));
    std::filesystem::path journal = folder / kGroupJournal;
    removeStaleTemporaries(fs, journal);
    std::filesystem::path journalTmp = stage(fs, journal, Json::object({{"files", moves}}).dump(), error);
    if (journalTmp.empty() || !fs.rename(journalTmp, journal, error)) {
        if (!journalTmp.empty()) fs.remove(journalTmp);
        dropStaged();
        return false;
    }
    if (!fs.syncFolder(folder, error)) {
        // The journal may not be on the disk: the group has not happened yet.
        fs.remove(journal);
        dropStaged();
        return false;
    }
    // From here on the group is written: what a crash interrupts, the next reader finishes.
    for (size_t i = 0; i < group.size(); ++i) {
        if (!fs.rename(staged[i], group[i].file, error)) {
            error += " (the rest is put in place when the folder is next read)";
            return false;
        }
    }
    syncFolderOrWarn(fs, folder);
    fs.remove(journal);
    return true;
}

bool finishInterruptedGroup(FileSystem& fs, const std::filesystem::path& folder) {
    if (!fs.exists(folder / kGroupJournal)) return false;
    // A folder locked now is being written by a writer that runs: it finishes its group itself, and a
    // reader does not wait for its disk.
    std::shared_ptr<void> lock = fs.lockFolder(folder, false);
    return lock && finishLocked(fs, folder);
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, std::string& error) {
    std::filesystem::path kept = file;
    kept += ".bad";
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(kept, ec) && n < 1000; ++n) {
        kept = file;
        kept += ".bad" + std::to_string(n);
    }
    std::filesystem::rename(file, kept, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    return kept;
}

}  // namespace eng::files
