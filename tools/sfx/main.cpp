// dr_sfxgen: synthesises the game's sounds into a resource root.
//   dr_sfxgen <resource-root>     writes <resource-root>/Audio/*.wav
#include <cstdio>
#include <string>

#include "tools/sfx/Sounds.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <resource-root>\n", argc > 0 ? argv[0] : "dr_sfxgen");
        return 2;
    }
    std::string error, log;
    if (!sfx::writeAllSounds(argv[1], &error, &log)) {
        std::fprintf(stderr, "dr_sfxgen: %s\n", error.c_str());
        return 1;
    }
    std::fputs(log.c_str(), stdout);
    return 0;
}
