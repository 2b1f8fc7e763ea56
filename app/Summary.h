#pragma once
// The last line of a headless run: one JSON object saying what ran and the figures the scene reported.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Json.h"

namespace app {

/// What ran and the figures the scene reported.
eng::Json summary(eng::Engine& engine, double wallSeconds);

/// Replaces every number that is not finite (NaN, infinite) by its text ("nan", "inf", "-inf"), since
/// JSON has no such numbers, and returns the paths of the fields it replaced ("box.vx", "laps[2]").
std::vector<std::string> replaceNonFinite(eng::Json& value);

/// Tears the engine down (the scene's last saves land first) and returns the run's exit code: code, or 1
/// when a file's last write failed (its error line is in the log), since the run then lost data.
int endRun(std::optional<eng::Engine>& engine, int code);

}  // namespace app
