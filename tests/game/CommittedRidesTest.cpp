// The rides under assets/replays/ that every build is timed on (--benchmark --replay) still fit this game:
// their maps and bikes are as they were recorded on. A change to a map, a bike or the physics that breaks
// this wants tools/replays/record_rides.sh run again.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Assets.h"
#include "game/ReplayFile.h"

TEST(CommittedRides, TheTimedRidesAreAcceptedAndFinish) {
    eng::Assets assets({DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD});
    const std::filesystem::path folder = std::filesystem::path(DR_ASSET_ROOT_SOURCE) / "replays";
    for (const char* name : {"rally-7.drreplay", "steeplechase-田园.drreplay"}) {
        ReplayRead r = ReplayFile::load(folder / name, assets);
        ASSERT_TRUE(r.replay) << name << ": " << r.why << " (run tools/replays/record_rides.sh)";
        EXPECT_TRUE(r.replay->header.finished) << name;
        EXPECT_FALSE(r.replay->poses.empty()) << name;
    }
}
