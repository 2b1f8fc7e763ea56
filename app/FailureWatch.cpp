/*
 * Looks for reported failures as each frame begins, and quits then.
 */
#include "app/FailureWatch.h"

namespace app {

void FailureWatch::beginFrame(eng::Engine& engine) {
    if (!engine.failures().empty()) engine.quit();
}

}  // namespace app
