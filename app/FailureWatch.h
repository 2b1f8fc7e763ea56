#pragma once
// Ends a headless run once the game has reported a failure (Engine::reportFailure: a map that does not
// load, no bike to ride). A script asked for a run that cannot happen: it gets exit 1 and the reason on
// stderr at once, instead of a menu idling until --seconds are up. A windowed run goes on in the menu,
// which shows the reason.
#include "engine/core/Engine.h"

namespace app {

class FailureWatch : public eng::EngineModule {
public:
    void beginFrame(eng::Engine& engine) override;
};

}  // namespace app
