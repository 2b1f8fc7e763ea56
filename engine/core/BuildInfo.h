#pragma once
// What this build of the program is, as far as it decides how its floating-point numbers come out: the
// processor's instruction set, the compiler, the C library whose maths it calls, and whether it was built
// with optimisation. The game's build tag takes what must match for two builds to ride alike.
#include <string>

namespace eng::build {

/// "x86_64", "aarch64", ...
std::string architecture();
/// "gcc 12.2.0", "clang 14.0.6", ...
std::string compiler();
/// The C library the maths come from at run time ("glibc 2.36").
std::string mathLibrary();
/// Built with optimisation and without assertions (a release build).
bool optimized();
/// Whether the compiler was told to keep a * b + c two operations (-ffp-contract=off, DR_FP_CONTRACT_OFF).
bool contractionOff();

}  // namespace eng::build
