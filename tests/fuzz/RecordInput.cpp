/*
 * Checks that a record read from arbitrary JSON survives being written and read again.
 * recordRoundTrip returns a text that is empty both when the input is refused and when the trip
 * holds, and recordInput aborts on a text that is not empty. SaveLike and BestRun give the field
 * reader scalars, an enum, containers and nested records to work on.
 */
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInputs.h"
#include "engine/core/Fields.h"
#include "engine/core/Json.h"

namespace fuzz {

namespace {

enum class Mode { Career, Rally, Free };

struct BestRun {
    std::string map;
    float seconds = 0;
    int stars = 0;
    static void describe(eng::Fields<BestRun>& f) {
        f("map", &BestRun::map);
        f("seconds", &BestRun::seconds);
        f("stars", &BestRun::stars);
    }
};

/// Shaped like the player's save file: every kind of field the record reader knows.
struct SaveLike {
    int version = 1;
    int64_t coins = 0;
    unsigned char level = 0;
    uint16_t rallyBest = 0;
    bool sound = true;
    float volume = 1;
    double playTime = 0;
    Mode mode = Mode::Career;
    std::string rider = "rider";
    std::vector<int> unlocked;
    std::vector<BestRun> best;
    // The braces zero the three floats; without them a default-built record would hold
    // indeterminate values.
    std::array<float, 3> colour{};
    eng::Vec2 offset;
    BestRun last;
    static void describe(eng::Fields<SaveLike>& f) {
        f("version", &SaveLike::version);
        f("coins", &SaveLike::coins);
        f("level", &SaveLike::level);
        f("rallyBest", &SaveLike::rallyBest);
        f("sound", &SaveLike::sound);
        f("volume", &SaveLike::volume);
        f("playTime", &SaveLike::playTime);
        f("mode", &SaveLike::mode);
        f("rider", &SaveLike::rider);
        f("unlocked", &SaveLike::unlocked);
        f("best", &SaveLike::best);
        f("colour", &SaveLike::colour);
        f("offset", &SaveLike::offset);
        f("last", &SaveLike::last);
    }
};

}  // namespace

std::string recordRoundTrip(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto j = eng::Json::parse(text, &why);
    if (!j) return {};
    (void)j->dump(2);
    SaveLike r;
    // Input the reader refuses is no finding; the checks below apply to records that did load.
    if (!eng::fromJson(*j, r, &why)) return {};
    // Compared as text: a float field holding 1 is written "1" and reads back as the integer 1.
    std::string saved = eng::toJson(r).dump();
    auto again = eng::Json::parse(saved);
    // From here a failure is a finding, since the text came from the writer and not from the
    // fuzzer.
    if (!again) return "the written record does not parse: " + saved;
    if (again->dump() != saved)
        return "the written record reads back different: " + saved + " -> " + again->dump();
    SaveLike r2;
    if (!eng::fromJson(*again, r2, &why)) return "the written record does not load: " + why;
    // A second load and save catches a field that is accepted but comes back with another value.
    if (eng::toJson(r2).dump() != saved) return "the reloaded record differs: " + eng::toJson(r2).dump();
    return {};
}

int recordInput(const uint8_t* data, size_t size) {
    std::string broken = recordRoundTrip(data, size);
    if (!broken.empty()) {
        std::fprintf(stderr, "record round trip broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

}  // namespace fuzz
