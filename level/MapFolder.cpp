/*
 * Keeps the player's maps as pairs of files in one folder, and answers questions about them as
 * though queued writes had already landed. Lookups go through there() and text(), which ask the
 * writer before the disk; changes are built as one request and passed to send(). A map name is
 * checked here before a path is built from it. A true result from a change means the request was
 * handed over, while the outcome of the write goes to done.
 */
#include "level/MapFolder.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "level/MapFile.h"
#include "level/MapLimits.h"
#include "level/MapName.h"

MapFolder::MapFolder(std::filesystem::path folder, eng::FileWriter* writer)
    : folder_(std::move(folder).lexically_normal()), writer_(writer) {
    // A path such as "data/Maps/" has an empty last part, and its parent is "data/Maps", so both
    // spellings give the same folder_.
    if (!folder_.has_filename()) folder_ = folder_.parent_path();  // no trailing separator
}

MapFolder MapFolder::of(eng::Engine& engine) {
    MapFolder maps(engine.platform().dataDir() / kName, &engine.writer());
    engine.assets().mount(kResourcePrefix, maps.folder());
    return maps;
}

// A queued write makes a file count as there before it is on disk, and a queued removal makes it
// count as gone while the disk still has it. The error_code form turns a failed disk query into
// false instead of an exception.
bool MapFolder::there(const std::filesystem::path& file) const {
    if (writer_ && writer_->pending(file)) return !writer_->pendingRemoval(file);
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

bool MapFolder::text(const std::filesystem::path& file, std::string& out) const {
    if (writer_ && writer_->pending(file)) return writer_->pendingText(file, out);
    return eng::files::readText(file, out);
}

void MapFolder::send(eng::WriteRequest request) const {
    if (writer_)
        writer_->write(std::move(request));
    else
        eng::FileWriter::writeNow(std::move(request));
}

// The disk is listed first and the writer's queue applied over it, so a queued save adds a name
// and a queued removal takes one out. The set sorts the names and keeps one entry for a map found
// in both places.
std::vector<std::string> MapFolder::names() const {
    std::set<std::string> found;
    auto consider = [&](const std::filesystem::path& file, bool present) {
        std::string n = file.filename().string();
        if (!n.ends_with(".json")) return;
        std::string name = n.substr(0, n.size() - 5);
        if (!MapName::ok(name)) return;  // an item file, a temporary, a name the game would not make
        if (present)
            found.insert(name);
        else
            found.erase(name);
    };
    std::error_code ec;
    // A folder that does not exist sets ec, so the loop is skipped and only queued maps are
    // listed.
    for (auto it = std::filesystem::directory_iterator(folder_, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) consider(it->path(), true);
    if (writer_)
        for (const auto& [file, present] : writer_->pendingIn(folder_)) consider(file, present);
    return {found.begin(), found.end()};
}

// Looks at the terrain file only, so a map whose item file is missing still counts, and read() is
// what reports the gap.
bool MapFolder::has(const std::string& name) const {
    return MapName::ok(name) && there(terrainFile(name));
}

// On failure terrain may already hold its text, as the files are read in turn.
bool MapFolder::read(const std::string& name, std::string& terrain, std::string& items,
                     std::string& why) const {
    if (std::string p = MapName::problem(name); !p.empty()) {
        why = p;
        return false;
    }
    for (const auto& [file, out] :
         {std::pair{terrainFile(name), &terrain}, std::pair{itemFile(name), &items}}) {
        if (!there(file)) {
            why = "缺少文件 " + file.filename().string();
            return false;
        }
        std::string tooLarge = MapLimits::fileProblem(file, file.filename().string());
        // The size is that of the file on disk, which says nothing about a newer text in the
        // queue, so a queued file is not refused for it.
        if (!tooLarge.empty() && !(writer_ && writer_->pending(file))) {
            why = tooLarge;
            return false;
        }
        if (!text(file, *out)) {
            why = "文件 " + file.filename().string() + " 读不出来";
            return false;
        }
    }
    return true;
}

bool MapFolder::write(const std::string& name, const eng::Json& terrain, const eng::Json& items,
                      std::string& why, std::function<void(const eng::WriteOutcome&)> done) const {
    if (std::string p = MapName::problem(name); !p.empty()) {
        why = p;
        return false;
    }
    eng::WriteRequest save;
    save.files = {{terrainFile(name), terrain.dump() + "\n"}, {itemFile(name), items.dump() + "\n"}};
    save.label = "the map \"" + name + "\"";
    // Captures copies rather than this, so the callback does not depend on the MapFolder still
    // existing when the writer reports.
    save.done = [name, folder = folder_, done = std::move(done)](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Map \"" + name + "\" saved to " + folder.string());
        if (done) done(o);
    };
    send(std::move(save));
    return true;
}

bool MapFolder::rename(const std::string& from, const std::string& to, std::string& why,
                       std::function<void(const eng::WriteOutcome&)> done) const {
    if (std::string p = MapName::problem(to); !p.empty()) {
        why = p;
        return false;
    }
    if (from == to) {
        why = "新名字和旧名字一样";
        return false;
    }
    // Queued saves count too, so a name can be taken before its files are on disk.
    if (has(to)) {
        why = "已经有一张叫「" + to + "」的地图";
        return false;
    }
    std::string terrainText, itemText;
    // Checks the name from as well, which is why only to is checked above.
    if (!read(from, terrainText, itemText, why)) return false;
    auto terrain = eng::Json::parse(terrainText), items = eng::Json::parse(itemText);
    if (!terrain || !items) {
        why = "地图「" + from + "」的文件已损坏";
        return false;
    }
    MapFile::rename(*terrain, *items, to);
    eng::WriteRequest move;
    move.files = {{terrainFile(to), terrain->dump() + "\n"}, {itemFile(to), items->dump() + "\n"}};
    move.removals = {terrainFile(from), itemFile(from)};
    move.label = "the map \"" + from + "\" renamed \"" + to + "\"";
    move.done = [from, to, done = std::move(done)](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Map \"" + from + "\" renamed \"" + to + "\"");
        if (done) done(o);
    };
    send(std::move(move));
    return true;
}

bool MapFolder::remove(const std::string& name, std::string& why,
                       std::function<void(const eng::WriteOutcome&)> done) const {
    if (std::string p = MapName::problem(name); !p.empty()) {
        why = p;
        return false;
    }
    if (!has(name)) {
        why = "没有叫「" + name + "」的地图";
        return false;
    }
    eng::WriteRequest gone;
    gone.removals = {terrainFile(name), itemFile(name)};
    gone.label = "the removal of the map \"" + name + "\"";
    gone.done = [name, done = std::move(done)](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Map \"" + name + "\" removed");
        if (done) done(o);
    };
    send(std::move(gone));
    return true;
}
