#pragma once
// What a run of the game is started with and what it reports, one per engine (RunContext::of(engine), the
// engine's service). The executable fills the options from its command line before the first scene; the
// game scene's controller, the menu, the terrain editor and the rigs read them. What the run reports (the
// ride's figures over every bike, how the last run ended, why a run could not start) outlives the game
// scene, for the menu shown next and for the headless run's summary and --until-end.
//
// The map and the mode a run starts with are the game's own class-wide choice (GameData::MapName and
// Type, which the menu sets too), and the seed is the engine's (EngineConfig::seed): the executable sets them
// there. The replay to ride again or watch, and what riding it showed, belong here beside the telemetry
// file: both are files of the run's physics steps.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bike/RideRecord.h"
#include "game/Replay.h"
#include "game/RunEnd.h"
#include "level/CourseCode.h"

namespace eng {
class Engine;
}

class RunContext {
public:
    // --- what the run is started with -----------------------------------------------------------------
    /// The next game scene starts a rally on its first frame, as the HUD's rally button would (--mode
    /// rally); cleared once it has.
    bool startRally = false;
    std::string bike;      ///< the bike ridden instead of the saved one (--bike); empty: the saved one
    float roughness = -1;  ///< rally course roughness 0..1 instead of a random one (--roughness); < 0: random
    bool autopilot = false;  ///< a rider plays the bike through the player's keys (--autopilot)
    std::string editMap;     ///< the map the terrain editor opens (--edit NAME); empty: its workshop
    bool editDemo = false;   ///< the terrain editor drags a scripted stroke, for pictures (--edit-demo)
    /// The day a player's map's gold is counted on (MapGold: "2026-12-26"); empty: today, local time.
    std::string mapGoldDay;
    /// The rally course the next rally rides (a code typed in, --seed and --roughness, a replay's); none: a
    /// new course, its seed drawn from the game's random numbers.
    std::optional<CourseCode> course;
    /// The course of the next rally only, before `course` (a restart rides its course again); cleared once
    /// a rally has taken it.
    std::optional<CourseCode> nextCourse;
    /// A replay to ride again (--replay FILE, the menu's replay list): the next game scene runs its map or
    /// course with its bike, and its steps take their input from it; none: the player rides.
    std::shared_ptr<const Replay> replay;
    /// The replay is drawn from its poses rather than ridden again (it was recorded by a build that rides
    /// differently: its build tag is not this build's).
    bool replayFromPoses = false;
    /// A steeplechase run shows the ghost of the best run of its map and bike: the player's setting, which
    /// the game scene's touch panel hands on with the others.
    bool ghosts = true;
    /// The next steeplechase run shows its ghost even with ghosts switched off (the finish panel's button).
    bool raceGhost = false;

    // --- what the run reports ---------------------------------------------------------------------------
    /// The ride's figures over every bike of it, and the telemetry file (--telemetry); the game scene's
    /// controller and the bike test rig subscribe each bike they spawn.
    RideRecord ride;
    /// How the last run ended; None from the start of a run (and of a revive) until it ends again.
    RunEnd lastRunEnd = RunEnd::None;
    /// Why the last run could not start (a map that does not load, no bike to ride): a headline and the
    /// reason on a line of its own, for the menu's map list to show when the game goes back to it; empty:
    /// nothing to say. The menu clears it once shown.
    std::string leaveMessage;

    /// What riding a replay again showed (for the summary line): whether its run came out the same.
    struct ReplayCheck {
        bool done = false;        ///< the ride is over: it finished, or its steps ran out
        bool reproduced = false;  ///< finished at the same step with the same bodies, every checkpoint met
        bool verifiable = true;   ///< false: another build's replay, drawn from its poses
        int divergedAt = -1;      ///< the first step whose checkpoint differed (-1: none)
        double seconds = 0;       ///< s of run time the ride took
        float distance = 0;       ///< m the ride got from its start
        std::string why;          ///< why it did not reproduce, one line ("" when it did)
    };
    ReplayCheck replayCheck;

    /// The run context of this engine.
    static RunContext& of(eng::Engine& engine);
    /// The run has ended so: lastRunEnd, and a crash counted in the ride's figures.
    void ended(RunEnd how);
    /// The next game scene shows a replay (--replay FILE, the menu's replay list): its map or rally course
    /// with its bike, ridden again from its steps, or drawn from its poses when fromPoses (another build's).
    void watch(std::shared_ptr<const Replay> r, bool fromPoses);
    /// Back to the player's own runs (the menu comes up after a replay): the bike ridden before it.
    void stopWatching();

private:
    std::string bikeBeforeWatch_;  // the bike option as it was before a replay named its own
};
