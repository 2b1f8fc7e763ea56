/*
 * Turns a replay file into the starting state of the run, and later turns the outcome of the ride
 * into summary figures. Setting up changes both the run context and the options, so it has to come
 * before the scene and the limits in the options are used.
 */
#include "app/ReplayRun.h"

#include <cmath>
#include <iostream>
#include <memory>

#include "app/RunOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/BuildTag.h"
#include "game/GameData.h"
#include "game/ReplayFile.h"
#include "game/RunContext.h"

namespace app {

std::optional<int> setUpReplay(eng::Engine& engine, RunContext& run, RunOptions& opt) {
    if (opt.replay.empty()) return std::nullopt;
    ReplayRead read = ReplayFile::load(opt.replay, engine.assets(), &engine.writer());
    if (!read.replay) {
        std::cerr << "dirtridge: the replay " << opt.replay << " is refused: " << read.why << "\n";
        return 1;
    }
    // Shared, so that the run context can keep the replay after this function returns; h points
    // into it.
    auto replay = std::make_shared<Replay>(std::move(*read.replay));
    const ReplayHeader& h = replay->header;
    const bool fromPoses = h.buildTag != BuildTag::current();
    if (fromPoses)
        eng::log::warning("The replay " + opt.replay + " was recorded by another build (" + h.buildTag +
                          "): it is drawn from its poses and cannot be verified");
    run.watch(replay, fromPoses);
    // Takes the place of a scene given with --scene. A run without a limit then gets one from the
    // ride: 1280 steps of 1/128 s last 10 s, which gives 1200 + 3000 = 4200 frames.
    opt.scene = "GameScene";
    // Enough frames for the map to load and the whole ride at the game's 120 frames a second, and then some.
    if (opt.frames == 0 && opt.seconds == 0)
        opt.frames = 3000 + static_cast<int64_t>(
                                std::ceil(static_cast<double>(replay->steps.size()) * h.stepSeconds * 120));
    return std::nullopt;
}

void addReplayFigures(eng::Json& s, const RunContext& run) {
    if (!run.replay) return;
    const RunContext::ReplayCheck& c = run.replayCheck;
    s["replay_reproduced"] = c.done && c.reproduced;
    s["replay_verifiable"] = !run.replayFromPoses;
    s["replay_time_s"] = std::round(c.seconds * 1000) / 1000;
    s["replay_distance_m"] = std::round(static_cast<double>(c.distance) * 100) / 100;
    // Whole milliseconds to seconds: 61234 shows as 61.234.
    s["replay_recorded_time_s"] = static_cast<double>(run.replay->header.timeMs()) / 1000;
    if (!(c.done && c.reproduced))
        s["replay_why"] = !c.done ? std::string("the ride did not come to its end") : c.why;
}

}  // namespace app
