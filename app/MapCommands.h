#pragma once
// The command line's map commands, for scripts: --import FILE stores a shared map file in the player's map
// folder and prints the name it is stored under; --export-map NAME FILE writes a map (the game's own or the
// player's) as a shared map file. Both run on an engine without a window and end the program.
#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace app {

/// Imports file; the exit code: 0 with the map's name on stdout, 1 with the reason on stderr.
int importMap(std::optional<eng::Engine>& engine, const std::string& file);
/// Exports map name to file; the exit code: 0 with the file on stdout, 1 with the reason on stderr.
int exportMap(std::optional<eng::Engine>& engine, const std::string& name, const std::string& file);

}  // namespace app
