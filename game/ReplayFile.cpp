/*
 * Turns a path into a replay that is fit to re-ride, or into a refusal with its reason. read gets
 * the bytes, from the writer's queue or the disk, and hands them to Replay's decoder; check then
 * compares the hashes stored in the header with hashes of the map and bike templates as they are
 * now. load runs the two in that order, and the first refusal is the one that stays.
 */
#include "game/ReplayFile.h"

#include <system_error>

#include "engine/core/Assets.h"
#include "engine/core/Bytes.h"
#include "engine/core/FileWriter.h"
#include "engine/core/Files.h"

namespace {

ReplayRead refused(ReplayProblem p, std::string why) {
    ReplayRead r;
    r.problem = p;
    r.why = std::move(why);
    return r;
}

/// The hash of the files' bytes one after another; none when one is missing.
std::optional<uint64_t> hashOf(const eng::Assets& assets, std::initializer_list<std::string> paths) {
    // Each file's hash seeds the next one, so both the contents and the order of the paths decide
    // the result.
    uint64_t h = eng::hash64("");
    for (const std::string& path : paths) {
        auto file = assets.resolve(path, {".json"});
        std::string bytes;
        if (!file || !assets.read(*file, bytes)) return std::nullopt;
        h = eng::hash64(bytes, h);
    }
    return h;
}

}  // namespace

ReplayRead ReplayFile::read(const std::filesystem::path& file, const eng::FileWriter* writer,
                            bool headerOnly) {
    std::string bytes;
    // The file may not be on the disk yet while its write is waiting, so the writer is asked
    // first.
    if (!writer || !writer->pendingText(file, bytes)) {
        std::error_code ec;
        if (std::filesystem::is_directory(file, ec))
            return refused(ReplayProblem::Folder, file.string() + " is a folder, not a replay file");
        if (!std::filesystem::exists(file, ec))
            return refused(ReplayProblem::Unreadable, file.string() + " does not exist");
        // When the size cannot be told, ec is set and the read below decides.
        auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > Replay::kMaxFileBytes)
            return refused(ReplayProblem::TooLarge,
                           "the file is larger than any replay (" + std::to_string(size >> 20) + " MB)");
        if (!eng::files::readText(file, bytes))
            return refused(ReplayProblem::Unreadable, file.string() + " cannot be read");
    }
    return headerOnly ? Replay::decodeHeader(bytes) : Replay::decode(bytes);
}

void ReplayFile::check(ReplayRead& read, const eng::Assets& assets) {
    if (!read.replay) return;
    const ReplayHeader& h = read.replay->header;
    // h lives inside read.replay, so the reset destroys it. The callers build why from h before
    // the call and return straight after it.
    auto refuse = [&](ReplayProblem p, std::string why) {
        read.replay.reset();
        read.problem = p;
        read.why = std::move(why);
    };
    // A rally run has no map files to compare; its course comes from the seed and roughness.
    if (h.mode == GameType::Game_Steeplechase) {
        auto now = mapHash(assets, h.map);
        if (!now) return refuse(ReplayProblem::UnknownMap, "its map \"" + h.map + "\" is not in this game");
        if (*now != h.mapHash)
            return refuse(ReplayProblem::MapChanged,
                          "its map \"" + h.map + "\" has changed since the ride was recorded");
    }
    auto bike = bikeHash(assets, h.bike);
    if (!bike) return refuse(ReplayProblem::UnknownBike, "its bike \"" + h.bike + "\" is not in this game");
    if (*bike != h.bikeHash)
        return refuse(ReplayProblem::BikeChanged,
                      "its bike \"" + h.bike + "\" has changed since the ride was recorded");
}

ReplayRead ReplayFile::load(const std::filesystem::path& file, const eng::Assets& assets,
                            const eng::FileWriter* writer) {
    ReplayRead r = read(file, writer);
    check(r, assets);
    return r;
}

std::optional<uint64_t> ReplayFile::mapHash(const eng::Assets& assets, const std::string& map) {
    // Swapping these two paths would change the hash, and replays already recorded would be
    // refused as MapChanged.
    return hashOf(assets, {"Prefabs/MapTree/" + map, "Prefabs/MapTree/" + map + "Item"});
}

std::optional<uint64_t> ReplayFile::bikeHash(const eng::Assets& assets, const std::string& bike) {
    return hashOf(assets, {"Prefabs/motoPrefabs/" + bike + "moto"});
}
