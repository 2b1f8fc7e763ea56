#pragma once
// Stopping a run on SIGTERM, SIGINT or SIGHUP. In the frame loop the signal ends the run after the current
// frame (InterruptWatch quits the engine), and the run exits with 128 + the signal's number and a summary
// that says it was interrupted; a second signal before that ends the process at once. While nothing polls
// (starting, loading a scene, tearing down) the handler ends the process at once, writing the summary line
// prepared for that moment.
#include <string>

#include "engine/core/Engine.h"

namespace app::interrupt {

enum class Stage { Starting, Loading, Running, TearingDown };

/// Takes SIGTERM, SIGINT and SIGHUP. Call it before the platform layer starts, which then leaves them alone.
void install();
/// The signal that asked the run to stop, 0 if none did.
int signal();
/// "SIGTERM", "SIGINT", "SIGHUP", or "signal N".
std::string signalName(int sig);
/// Where the run is now. line is what the handler writes to stdout (with a newline) if it has to end the
/// process in this stage; empty: nothing.
void setStage(Stage stage, std::string line = {});

/// Quits the engine at the start of the frame after a signal came.
class InterruptWatch : public eng::EngineModule {
public:
    void beginFrame(eng::Engine& engine) override;
};

}  // namespace app::interrupt
