#include "game/RunContext.h"

#include "engine/core/Engine.h"

RunContext& RunContext::of(eng::Engine& engine) {
    return engine.service<RunContext>();
}

void RunContext::ended(RunEnd how) {
    lastRunEnd = how;
    if (how == RunEnd::Crash) ++ride.crashes;
}
