#pragma once
// The GL entry points (libepoxy): internal to the engine, for its render and UI sources only (detail/ headers
// are never included from outside engine/).
#include <epoxy/gl.h>

namespace eng::gl {

/// Grows each time a GL context is made; GPU objects made under an older one are remade, never deleted.
inline unsigned& contextGeneration() {
    static unsigned g = 0;
    return g;
}

}  // namespace eng::gl
