/*
 * Packs a map's two trees into one JSON text with a digest, and takes such a text apart again.
 * pack() renames the trees before computing the digest, so the digest covers them exactly as
 * stored. unpack() goes from cheap tests to costly ones: size, JSON, header fields, digest, then
 * the full MapCheck. read() adds the tests on the file itself and leaves the rest to unpack().
 */
#include "level/MapFile.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Files.h"
#include "engine/core/Sha256.h"
#include "level/MapCheck.h"
#include "level/MapName.h"

namespace {

constexpr size_t kMaxGameVersionBytes = 32;

void eraseKey(eng::Json& j, std::string_view key) {
    if (j.isObject()) std::erase_if(j.members(), [&](const eng::Json::Member& m) { return m.first == key; });
}

// Capitals are refused because the digest is later compared as plain text.
bool isHex64(const std::string& s) {
    return s.size() == 64 && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

// Computed over the trees as dump() writes them, not over the file's bytes, so both sides depend
// on dump() giving the same text again after parsing. A change to its number format or key order
// would make existing files fail.
std::string MapFile::digest(const eng::Json& terrain, const eng::Json& items) {
    return eng::Sha256::hex(terrain.dump() + "\n" + items.dump());
}

// Drops "generator" and ties both root names to the map's: "hill" gives "hill" and "hillItem". A
// tree that is not an object is left as it is, for MapCheck to refuse.
void MapFile::rename(eng::Json& terrain, eng::Json& items, const std::string& name) {
    eraseKey(terrain, "generator");
    eraseKey(items, "generator");
    if (terrain.isObject()) terrain["name"] = name;
    if (items.isObject()) items["name"] = name + "Item";
}

std::string MapFile::pack(const std::string& name, eng::Json terrain, eng::Json items) {
    rename(terrain, items, name);
    std::string sha = digest(terrain, items);
    eng::Json file = eng::Json::object({{"format", kFormat},
                                        {"version", kVersion},
                                        {"game", DR_VERSION},
                                        {"name", name},
                                        {"sha256", sha},
                                        {"terrain", std::move(terrain)},
                                        {"items", std::move(items)}});
    return file.dump();
}

// Returns false with the reason in why at the first failed test. out is written only after the
// last one, so a refused text leaves it as it was.
bool MapFile::unpack(std::string_view text, Contents& out, std::string& why, MapShape* shape) {
    if (text.size() > kMaxBytes) {
        why = "文件太大（" + std::to_string(text.size()) + " 字节，地图文件最多 " +
              std::to_string(kMaxBytes >> 20) + " MB）";
        return false;
    }
    std::optional<eng::Json> j = eng::Json::parse(text);
    if (!j) {
        why = "文件不完整或已损坏（不是完整的 JSON）";
        return false;
    }
    const eng::Json* format = j->isObject() ? j->get("format") : nullptr;
    if (!format || !format->isString() || format->asString() != kFormat) {
        why = "这不是地图文件";
        return false;
    }
    const eng::Json* version = j->get("version");
    if (!version || !version->isInt() || version->asInt() < 1) {
        why = "地图文件的格式版本不对";
        return false;
    }
    // Versions from 1 up to kVersion are read; a newer one gets its own message, since updating
    // the game helps there.
    if (version->asInt() > kVersion) {
        why = "地图文件的格式版本 " + std::to_string(version->asInt()) + " 比这个游戏新（最多读到 " +
              std::to_string(kVersion) + "），请更新游戏";
        return false;
    }
    const eng::Json* game = j->get("game");
    if (!game || !game->isString() || game->asString().size() > kMaxGameVersionBytes) {
        why = "地图文件没有写明游戏版本";
        return false;
    }
    const eng::Json* name = j->get("name");
    if (!name || !name->isString()) {
        why = "地图文件没有地图名";
        return false;
    }
    if (std::string p = MapName::problem(name->asString()); !p.empty()) {
        why = p;
        return false;
    }
    const eng::Json* sha = j->get("sha256");
    eng::Json* terrain = j->get("terrain");
    eng::Json* items = j->get("items");
    if (!sha || !sha->isString() || !isHex64(sha->asString())) {
        why = "地图文件没有校验值";
        return false;
    }
    if (!terrain || !items) {
        why = !terrain ? "地图文件缺少地形" : "地图文件缺少物品";
        return false;
    }
    if (digest(*terrain, *items) != sha->asString()) {
        why = "地图文件的校验值不符（文件被截断或改动过）";
        return false;
    }
    // A matching digest says only that the trees arrived as packed, not that the game can play
    // them, so their content is still checked in full.
    if (std::string p = MapCheck::problem(*terrain, *items, shape); !p.empty()) {
        why = p;
        return false;
    }
    out.name = name->asString();
    out.game = game->asString();
    // Moved out of the parsed document to spare a copy of large trees; j is not used afterwards.
    out.terrain = std::move(*terrain);
    out.items = std::move(*items);
    return true;
}

bool MapFile::read(const std::filesystem::path& file, Contents& out, std::string& why, MapShape* shape) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {  // a folder, a device or a pipe would never end
        why = std::filesystem::exists(file, ec) ? "这不是一个普通文件" : "文件不存在";
        return false;
    }
    std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    if (ec) {
        why = "文件打不开（" + ec.message() + "）";
        return false;
    }
    // Tested before reading, so an oversized file is never loaded. unpack() repeats the test for
    // text that comes to it directly.
    if (bytes > kMaxBytes) {
        why = "文件太大（" + std::to_string(bytes) + " 字节，地图文件最多 " +
              std::to_string(kMaxBytes >> 20) + " MB）";
        return false;
    }
    std::string text;
    if (!eng::files::readText(file, text)) {
        why = "文件读不出来";
        return false;
    }
    return unpack(text, out, why, shape);
}
