/*
 * Turns a map's two JSON trees into one write request for the engine's file writer. The
 * constructor settles the folder in a normalized form, and write holds both target files against
 * it once MapName has accepted the name. A refusal comes back at once through why and the return
 * value, while the outcome on disk is reported only through done.
 */
#include "editor/MapStore.h"

#include "editor/MapName.h"
#include "engine/core/Log.h"

namespace {

/// Whether file lies directly in folder, by its lexical path (no "..", no separators sneaking in).
bool directlyIn(const std::filesystem::path& file, const std::filesystem::path& folder) {
    // Compares path text alone, so the file need not exist yet. A name like "a/b" gives the parent
    // "<folder>/a", which differs from folder.
    return file.lexically_normal().parent_path() == folder.lexically_normal() && file.filename() != "..";
}

}  // namespace

MapStore::MapStore(std::filesystem::path root)
    : folder_((std::move(root) / kResourceFolder).lexically_normal()) {
    // lexically_normal keeps the trailing separator of the folder; drop it so parent paths compare equal.
    if (!folder_.has_filename()) folder_ = folder_.parent_path();
}

bool MapStore::write(eng::FileWriter* writer, const std::string& name, const eng::Json& terrain,
                     const eng::Json& items, std::string& why,
                     std::function<void(const eng::WriteOutcome&)> done) const {
    if (std::string p = MapName::problem(name); !p.empty()) {
        why = p;
        return false;
    }
    std::filesystem::path first = terrainFile(name), second = itemFile(name);
    if (!directlyIn(first, folder_) || !directlyIn(second, folder_)) {
        why = "The map name would leave the map folder.";
        return false;
    }
    eng::WriteRequest save;
    save.files = {{first, terrain.dump(2) + "\n"}, {second, items.dump(2) + "\n"}};
    save.label = "the map \"" + name + "\"";
    // Holds its own copies of name and folder, because it may run after write has returned.
    save.done = [name, folder = folder_, done = std::move(done)](const eng::WriteOutcome& o) {
        if (o.ok) eng::log::info("Map \"" + name + "\" saved to " + folder.string());
        if (done) done(o);
    };
    if (writer)
        writer->write(std::move(save));
    else
        eng::FileWriter::writeNow(std::move(save));
    return true;
}
