/*
 * Keeps one table from shape names to draw functions, which static initialisers fill and shaders
 * look up by name.
 */
#include "engine/render/DrawShapes.h"

#include <utility>

#include "engine/core/Log.h"

namespace eng {

DrawShapes& DrawShapes::instance() {
    // Built on the first call, so a registration from another source's static initialiser finds
    // the table ready whatever order they run in.
    static DrawShapes shapes;
    return shapes;
}

bool DrawShapes::add(std::string name, DrawShape fn, const char* sourceFile) {
    auto [it, fresh] = byName_.try_emplace(name, Entry{fn, sourceFile});
    if (!fresh) {
        log::error(std::string(sourceFile) + ": draw shape name \"" + name +
                   "\" is already taken (registered by " + it->second.source +
                   "); this registration is ignored");
        return false;
    }
    return true;
}

DrawShape DrawShapes::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.fn;
}

}  // namespace eng
