#pragma once
// --until-end: stops a headless run at the end of the frame in which the game's run ended (RunContext::
// lastRunEnd), and reports how as the summary's "ended": "finish", "crash" (only when no autopilot will
// revive it), "timeout" or "left"; "limit" while the run goes on (the --frames or --seconds came first),
// "interrupted" when a signal stopped it. A replay being ridden again (--replay) ends when its ride is over
// (its finish, or its steps ran out), whatever crashes and revives it holds.
#include "engine/core/Engine.h"

namespace app {

class RunEndWatch : public eng::EngineModule {
public:
    void endFrame(eng::Engine& engine) override;

    /// Whether an enabled autopilot in the scene will revive a crash.
    static bool autopilotRevives(eng::Engine& engine);
};

}  // namespace app
