#pragma once
// --replay FILE: the run the executable starts from a replay. The file is read and checked against this
// game (its map and bike must be here, unchanged); a refused one ends the program with 1 and its reason.
// A replay of this build's tag is ridden again, its steps fed to the bike; another build's is drawn from
// its poses. The run context then holds the replay, its map or course and its bike, and the game scene
// starts it; headless, the run ends with the ride (app/RunEndWatch) and the summary says whether it
// reproduced.
#include <optional>

#include "engine/core/Json.h"

namespace eng {
class Engine;
}
class RunContext;

namespace app {

struct RunOptions;

/// Sets the run up from opt.replay (the first scene becomes the game scene); an exit code when the replay
/// is refused (the reason on stderr).
std::optional<int> setUpReplay(eng::Engine& engine, RunContext& run, RunOptions& opt);
/// The replay's figures for the summary: "replay_reproduced", "replay_verifiable", "replay_time_s",
/// "replay_distance_m" and, when it did not reproduce, "replay_why".
void addReplayFigures(eng::Json& summary, const RunContext& run);

}  // namespace app
