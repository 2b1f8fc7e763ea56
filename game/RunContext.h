#pragma once
// What a run of the game is started with and what it reports, one per engine (RunContext::of(engine), the
// engine's service). The executable fills the options from its command line before the first scene; the
// game scene's controller, the menu, the terrain editor and the rigs read them. What the run reports (the
// ride's figures over every bike, how the last run ended, why a run could not start) outlives the game
// scene, for the menu shown next and for the headless run's summary and --until-end.
//
// The map and the mode a run starts with are the game's own class-wide choice (GameData::MapName and
// Type, which the menu sets too), and the seed is the engine's (EngineConfig::seed): the executable sets them
// there. A replay to play or record belongs here once the game has them, beside the telemetry file: both
// are files of the run's physics steps.
#include <string>

#include "bike/RideRecord.h"
#include "game/RunEnd.h"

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

    /// The run context of this engine.
    static RunContext& of(eng::Engine& engine);
    /// The run has ended so: lastRunEnd, and a crash counted in the ride's figures.
    void ended(RunEnd how);
};
