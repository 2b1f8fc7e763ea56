#pragma once
// The GL entry points (libepoxy), for engine/render and engine/ui sources only.
#include <epoxy/gl.h>

namespace eng::gl {

/// Grows each time a GL context is made; GPU objects made under an older one are remade, never deleted.
inline unsigned& contextGeneration() {
    static unsigned g = 0;
    return g;
}

}  // namespace eng::gl
