#pragma once
// Internal to the render module: one GL program from the GLSL ES 3.0 sources of its two stages (rewritten
// for a desktop GL context where the context is one), its attributes bound to locations 0, 1, ... in the
// order named. Each failure is logged once, naming who asked, with the driver's own message.
#include <initializer_list>
#include <string>

namespace eng::render_detail {

/// The linked program, or 0 when a stage did not compile or the program did not link (nothing is left over).
unsigned buildProgram(const std::string& vertex, const std::string& fragment, const std::string& who,
                      std::initializer_list<const char*> attributes = {});

}  // namespace eng::render_detail
