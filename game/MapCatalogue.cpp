/*
 * Finds, checks, imports and exports maps, keeping no state of its own: the resource roots or the
 * player's map folder are asked afresh. read() is the gate: it goes from name to text to JSON to
 * MapCheck and stops at the first problem. exportMap() sends out only what read() passed, and
 * importFile() uses read() to compare a file with maps already stored. A built-in name wins over
 * the same name in the player's folder.
 */
#include "game/MapCatalogue.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/GameData.h"
#include "level/MapCheck.h"
#include "level/MapFile.h"
#include "level/MapFolder.h"
#include "level/MapLimits.h"
#include "level/MapName.h"

namespace {

// The plain name counts as the first try, so the numbers tried run from 2 to 999.
constexpr int kMostSuffixes = 999;  // "name (2)" ... "name (999)"

/// The text of a built-in map's file from the game's resource roots.
bool builtInText(eng::Engine& engine, const std::string& path, std::string& out, std::string& why) {
    for (const auto& root : engine.assets().roots()) {
        std::filesystem::path file = root / std::filesystem::u8path(path + ".json");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        // The limit is tested before the text is loaded. A file over it ends the search, while one
        // that cannot be read only passes the turn to the next root.
        if (std::string big = MapLimits::fileProblem(file, path); !big.empty()) {
            why = big;
            return false;
        }
        if (engine.assets().read(file, out)) return true;
    }
    why = "缺少文件 " + path + ".json";
    return false;
}

/// name + " (n)", name cut short (never inside a character) so that the whole fits a map name.
std::string suffixed(const std::string& name, int n) {
    std::string suffix = " (" + std::to_string(n) + ")";
    size_t keep = MapName::kMaxBytes - suffix.size();
    // A UTF-8 continuation byte has the top bits 10. When the cut would fall before one, it moves
    // back to the character's first byte and drops the whole character: with a three-byte
    // character starting at byte 40 and keep at 42, the cut moves to 40.
    if (name.size() > keep)
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, std::min(keep, name.size())) + suffix;
}

}  // namespace

bool MapCatalogue::isBuiltIn(const std::string& name) {
    return std::find(GameData::mapList.begin(), GameData::mapList.end(), name) != GameData::mapList.end();
}

std::vector<std::string> MapCatalogue::names(eng::Engine& engine) {
    std::vector<std::string> out = GameData::mapList;
    for (std::string& n : MapFolder::of(engine).names())
        if (!isBuiltIn(n)) out.push_back(std::move(n));  // the game's own map answers to its name
    return out;
}

MapCatalogue::Entry MapCatalogue::read(eng::Engine& engine, const std::string& name, eng::Json* terrain,
                                       eng::Json* items) {
    Entry e;
    e.name = name;
    e.builtIn = isBuiltIn(name);
    // Checked before the name becomes part of a path.
    if (std::string p = MapName::problem(name); !p.empty()) {
        e.problem = p;
        return e;
    }
    std::string terrainText, itemText;
    if (e.builtIn) {
        std::string path = std::string(MapFolder::kResourcePrefix) + name;
        if (!builtInText(engine, path, terrainText, e.problem) ||
            !builtInText(engine, path + "Item", itemText, e.problem))
            return e;
    } else if (MapFolder maps = MapFolder::of(engine); !maps.has(name)) {
        e.problem = "没有叫「" + name + "」的地图";
        return e;
    } else if (!maps.read(name, terrainText, itemText, e.problem)) {
        return e;
    }
    auto t = eng::Json::parse(terrainText), i = eng::Json::parse(itemText);
    if (!t || !i) {
        e.problem = std::string(!t ? "地形" : "物品") + "文件不完整或已损坏（不是完整的 JSON）";
        return e;
    }
    e.problem = MapCheck::problem(*t, *i, &e.shape);
    // The caller's terrain and items are changed only when the map passed.
    if (e.problem.empty()) {
        if (terrain) *terrain = std::move(*t);
        if (items) *items = std::move(*i);
    }
    return e;
}

std::string MapCatalogue::freeName(eng::Engine& engine, const std::string& name) {
    MapFolder maps = MapFolder::of(engine);
    for (int n = 1; n <= kMostSuffixes; ++n) {
        std::string candidate = n == 1 ? name : suffixed(name, n);
        // The name is only looked up, not reserved, so a map saved later can still take it.
        if (MapName::ok(candidate) && !isBuiltIn(candidate) && !maps.has(candidate)) return candidate;
    }
    return {};
}

std::string MapCatalogue::importFile(eng::Engine& engine, const std::filesystem::path& file,
                                     std::string& why) {
    const std::string shown = file.filename().string();
    MapFile::Contents c;
    std::string problem;
    if (!MapFile::read(file, c, problem)) {
        why = "地图文件「" + shown + "」被拒绝：" + problem;
        eng::log::warning(why);
        return {};
    }
    // The map's own name when it is free, else the first free "name (n)"; a map that is here already under
    // one of them (the same file imported again) stores nothing.
    MapFolder maps = MapFolder::of(engine);
    std::string name;
    for (int n = 1; n <= kMostSuffixes && name.empty(); ++n) {
        std::string candidate = n == 1 ? c.name : suffixed(c.name, n);
        if (!MapName::ok(candidate) || isBuiltIn(candidate)) continue;
        if (!maps.has(candidate)) {
            name = candidate;
            break;
        }
        eng::Json terrain, items;
        // A stored map that does not pass still holds its name, so the next number is tried.
        if (!read(engine, candidate, &terrain, &items).problem.empty()) continue;
        // Both maps are renamed to the candidate, so that a name held inside cannot make equal
        // maps look different. Working on copies leaves c as it was read for the next round.
        eng::Json t = c.terrain, i = c.items;
        MapFile::rename(t, i, candidate);
        MapFile::rename(terrain, items, candidate);
        if (MapFile::digest(terrain, items) == MapFile::digest(t, i)) {
            eng::log::info("Map file \"" + shown + "\" holds the map \"" + candidate +
                           "\", which is here already");
            return candidate;
        }
    }
    if (name.empty()) {
        why = "地图文件「" + shown + "」被拒绝：同名的地图太多了";
        eng::log::warning(why);
        return {};
    }
    // The contents have to carry the name they are stored under, which may have gained a number.
    MapFile::rename(c.terrain, c.items, name);
    if (!maps.write(name, c.terrain, c.items, problem)) {
        why = "地图文件「" + shown + "」被拒绝：" + problem;
        return {};
    }
    eng::log::info("Map file \"" + shown + "\" imported as the map \"" + name + "\" (written by the game " +
                   c.game + ")");
    return name;
}

bool MapCatalogue::exportMap(eng::Engine& engine, const std::string& name, const std::filesystem::path& file,
                             std::string& why, std::function<void(const eng::WriteOutcome&)> done) {
    eng::Json terrain, items;
    Entry e = read(engine, name, &terrain, &items);
    if (!e.problem.empty()) {
        // A map that exists but fails gets MapCheck's wording with its name; for a name no map
        // has, the problem is passed on as it stands.
        why = e.builtIn || MapFolder::of(engine).has(name) ? MapCheck::refusal(name, e.problem) : e.problem;
        return false;
    }
    std::error_code ec;
    if (file.empty() || std::filesystem::is_directory(file, ec)) {
        why = "导出的文件名不对：" + file.string();
        return false;
    }
    eng::WriteRequest save;
    save.files = {{file, MapFile::pack(name, std::move(terrain), std::move(items))}};
    save.label = "the map file of \"" + name + "\"";
    // The outcome may arrive after this call has returned, so the lambda holds its own copies of
    // name and file. The caller's done is optional, and is not called when exportMap() returns
    // false.
    save.done = [name, file, done = std::move(done)](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Map \"" + name + "\" exported to " + file.string());
        if (done) done(o);
    };
    engine.writer().write(std::move(save));
    // True means the write was handed over, not that it succeeded; done tells that.
    return true;
}

// Only builds the path; no folder is created here.
std::filesystem::path MapCatalogue::exportFile(eng::Engine& engine, const std::string& name) {
    return engine.platform().dataDir() / kExportFolder / (name + MapFile::kExtension);
}
