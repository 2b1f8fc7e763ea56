#include "editor/MapStore.h"

#include <system_error>

#include "editor/MapName.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace {

/// Whether file lies directly in folder, by its lexical path (no "..", no separators sneaking in).
bool directlyIn(const std::filesystem::path& file, const std::filesystem::path& folder) {
    return file.lexically_normal().parent_path() == folder.lexically_normal() && file.filename() != "..";
}

}  // namespace

MapStore::MapStore(std::filesystem::path root)
    : folder_((std::move(root) / kResourceFolder).lexically_normal()) {
    // lexically_normal keeps the trailing separator of the folder; drop it so parent paths compare equal.
    if (!folder_.has_filename()) folder_ = folder_.parent_path();
}

bool MapStore::write(const std::string& name, const eng::Json& terrain, const eng::Json& items,
                     std::string& why) const {
    if (std::string p = MapName::problem(name); !p.empty()) {
        why = p;
        return false;
    }
    std::filesystem::path first = terrainFile(name), second = itemFile(name);
    if (!directlyIn(first, folder_) || !directlyIn(second, folder_)) {
        why = "The map name would leave the map folder.";
        return false;
    }
    std::string old;
    bool hadOld = eng::files::readText(first, old);
    if (!eng::files::writeTextAtomic(first, terrain.dump(2) + "\n")) {
        why = "Could not write " + first.string() + " (see the log).";
        return false;
    }
    if (!eng::files::writeTextAtomic(second, items.dump(2) + "\n")) {
        why = "Could not write " + second.string() + " (see the log).";
        std::error_code ec;
        if (hadOld)
            eng::files::writeTextAtomic(first, old);
        else
            std::filesystem::remove(first, ec);
        return false;
    }
    eng::log::info("Map \"" + name + "\" saved to " + folder_.string());
    return true;
}
