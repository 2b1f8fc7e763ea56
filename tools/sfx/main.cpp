// dr_sfxgen: synthesises the game's sounds into a resource root.
//   dr_sfxgen <resource-root> [expected-path...]
// writes <resource-root>/Audio/*.wav. The build passes the paths it expects ("Audio/click.wav", ...); when
// any are given, the tool refuses to run unless they are exactly the sounds it makes, so the build's list of
// outputs cannot drift from the generator.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sfx/Sounds.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <resource-root> [expected-path...]\n",
                     argc > 0 ? argv[0] : "dr_sfxgen");
        return 2;
    }
    if (argc > 2) {
        std::vector<std::string> expected(argv + 2, argv + argc), made;
        for (const sfx::SoundFile& f : sfx::soundFiles()) made.push_back(f.path);
        std::sort(expected.begin(), expected.end());
        std::sort(made.begin(), made.end());
        if (expected != made) {
            std::fprintf(stderr, "dr_sfxgen: the build expects other sounds than these:\n");
            for (const std::string& path : made) std::fprintf(stderr, "  %s\n", path.c_str());
            return 1;
        }
    }
    std::string error, log;
    if (!sfx::writeAllSounds(argv[1], &error, &log)) {
        std::fprintf(stderr, "dr_sfxgen: %s\n", error.c_str());
        return 1;
    }
    std::fputs(log.c_str(), stdout);
    return 0;
}
