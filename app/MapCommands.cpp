/*
 * Runs one map command on a live engine, then ends the run and turns the outcome into an exit
 * code. The engine must hold a value on entry.
 */
#include "app/MapCommands.h"

#include <iostream>

#include "app/Summary.h"
#include "game/MapCatalogue.h"

namespace app {

int importMap(std::optional<eng::Engine>& engine, const std::string& file) {
    std::string why;
    std::string name = MapCatalogue::importFile(*engine, file, why);
    // An empty name marks a refusal, with the reason in why.
    if (name.empty()) {
        std::cerr << "dirtridge: " << why << "\n";
        return endRun(engine, 1);
    }
    // The map is written when the engine goes: a write that fails makes the exit code 1.
    int code = endRun(engine, 0);
    if (code == 0)
        std::cout << name << std::endl;
    else
        std::cerr << "dirtridge: the map \"" << name << "\" could not be written (see the log)\n";
    return code;
}

int exportMap(std::optional<eng::Engine>& engine, const std::string& name, const std::string& file) {
    std::string why;
    if (!MapCatalogue::exportMap(*engine, name, file, why)) {
        std::cerr << "dirtridge: " << why << "\n";
        return endRun(engine, 1);
    }
    // The run ends before anything is printed, so a script sees the file name on stdout only when
    // the code is 0.
    int code = endRun(engine, 0);
    if (code == 0)
        std::cout << file << std::endl;
    else
        std::cerr << "dirtridge: " << file << " could not be written (see the log)\n";
    return code;
}

}  // namespace app
