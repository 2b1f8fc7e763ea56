/*
 * Carries a run's choices and outcome between scenes; watch overwrites the player's choices with
 * the replay's, and stopWatching clears them and restores the bike.
 */
#include "game/RunContext.h"

#include "engine/core/Engine.h"
#include "game/GameData.h"

RunContext& RunContext::of(eng::Engine& engine) {
    return engine.service<RunContext>();
}

void RunContext::ended(RunEnd how) {
    lastRunEnd = how;
    if (how == RunEnd::Crash) ++ride.crashes;
}

void RunContext::watch(std::shared_ptr<const Replay> r, bool fromPoses) {
    if (!r) return;
    // Going from one replay straight to another must not save the first replay's bike as the
    // player's.
    if (!replay) bikeBeforeWatch_ = bike;
    // Stays valid after the move, since replay then owns the same object.
    const ReplayHeader& h = r->header;
    replay = std::move(r);
    replayFromPoses = fromPoses;
    replayCheck = {};
    bike = h.bike;
    autopilot = false;
    GameData::Type = h.mode;
    if (h.mode == GameType::Game_Rally) {
        course = CourseCode{h.seed, h.roughness};
        startRally = true;
    } else {
        GameData::MapName = h.map;
        startRally = false;
    }
}

void RunContext::stopWatching() {
    if (!replay) return;
    replay.reset();
    replayFromPoses = false;
    startRally = false;
    course.reset();
    bike = bikeBeforeWatch_;
    GameData::Type = GameType::Game_Steeplechase;  // the menu's map list starts steeplechase runs
}
