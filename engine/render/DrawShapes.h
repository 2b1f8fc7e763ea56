#pragma once
// Named shapes: how a drawable turns its rectangle into quads when its shader's JSON names a shape
// ("shape": "<name>"), in place of the rectangle's one quad. A shape registers itself by name from a static
// initialiser in its own source file (DR_DRAW_SHAPE), like a component class, and a shader finds it by that
// name when it loads. The engine registers none: what a shape knows (a terrain piece's ground, say) belongs
// to the code that registers it.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

class DrawList;
struct DrawState;

/// Adds the quads of a drawable's rectangle: state is what its one quad would be drawn with (the shader
/// naming the shape, its material and overrides), localToWorld its object's transform, local the rectangle
/// in the object's units, uv its texture rectangle (u0, v0, u1, v1) and color the drawable's colour.
using DrawShape = void (*)(DrawList& list, const DrawState& state, const Mat4& localToWorld, Rect local,
                           Vec4 uv, Color color);

class DrawShapes {
public:
    static DrawShapes& instance();

    /// Registers fn under name; a name already taken keeps its first shape and logs an error line naming
    /// both source files (false then).
    bool add(std::string name, DrawShape fn, const char* sourceFile = "");
    /// The shape registered under name; nullptr when there is none.
    DrawShape find(std::string_view name) const;

private:
    struct Entry {
        DrawShape fn = nullptr;
        std::string source;
    };
    std::map<std::string, Entry, std::less<>> byName_;
};

}  // namespace eng

/// Registers fn as the shape `name` (an identifier, the name shaders use); put it in the shape's source file.
#define DR_DRAW_SHAPE(name, fn)                                          \
    [[maybe_unused]] static const bool dr_draw_shape_registered_##name = \
        ::eng::DrawShapes::instance().add(#name, fn, __FILE__)
