#pragma once
// Which builds ride alike: the build tag a replay carries. A build re-rides a replay, step for step and bit
// for bit, when its tag is the replay's; any other build draws the replay from its poses and says it cannot
// be verified.
//
// The tag holds exactly what decides how a ride's numbers come out: the processor's instruction set, the
// physics library, the C library whose maths it calls, and the revision of the game's own ride code
// (kRideRevision, raised whenever a change makes the same inputs ride differently: the committed rides under
// assets/Replays/ then no longer reproduce, and their test says so). Compilers, build types and the number
// of cores do not change a ride and are not in it (README, "Replays").
#include <string>

namespace BuildTag {

/// The revision of the ride code: the bike's steps, the rider and the course, as a replay meets them.
constexpr int kRideRevision = 3;

/// This build's tag ("x86_64 Box2D 2.4.0 glibc 2.36 ride 3").
std::string current();

}  // namespace BuildTag
