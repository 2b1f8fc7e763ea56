// A player's map pays its gold once a day: the day's best run counts, up to a cap per map, and all the
// player's maps together up to a cap per day; the ledger survives the game and a bad one is kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "game/MapGold.h"

namespace {

struct Ride {
    const char* day;
    const char* map;
    int score;
    int paid;  // expected
};

}  // namespace

TEST(MapGold, AMapPaysTheDaysBestRunOnceUpToItsCaps) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    const Ride runs[] = {
        {"2026-12-26", "山路", 800, 800},                      // the first run of the day is paid
        {"2026-12-26", "山路", 800, 0},                        // the same props again pay nothing
        {"2026-12-26", "山路", 500, 0},                        // nor does a worse run
        {"2026-12-26", "山路", 1300, 500},                     // a better one is paid what it adds
        {"2026-12-26", "河谷", 600, 600},                      // another map has its own day
        {"2026-12-26", "满地", 300'000, MapGold::kMapDayCap},  // 300 props beside the start: one map's cap
        {"2026-12-26", "满地", 300'000, 0},
        {"2026-12-26", "二号", 300'000, MapGold::kMapDayCap},
        {"2026-12-26", "三号", 300'000,
         MapGold::kDayCap - 2 * MapGold::kMapDayCap - 1300 - 600},  // the day's cap
        {"2026-12-26", "四号", 300'000, 0},
        {"2026-12-26", "山路", -50, 0},      // a score below nothing pays nothing
        {"2026-12-27", "山路", 1300, 1300},  // a new day
        {"2026-12-27", "满地", 300'000, MapGold::kMapDayCap},
    };
    for (const Ride& r : runs) {
        EXPECT_EQ(MapGold::pay(*engine, r.map, r.score, r.day), r.paid)
            << r.day << " " << r.map << " " << r.score;
    }
    // The ledger is on the disk once the writer has landed it, and a new game goes on from it.
    engine->writer().finish();
    engine.reset();
    auto again = test::makeEngine(dir);
    EXPECT_EQ(MapGold::pay(*again, "山路", 1300, "2026-12-27"), 0);
    EXPECT_EQ(MapGold::pay(*again, "山路", 1400, "2026-12-27"), 100);
}

TEST(MapGold, ABadLedgerIsKeptAsideAndTheDayStartsAfresh) {
    test::TempDir dir;
    auto engine = test::makeEngine(dir);
    std::filesystem::path file = engine->platform().dataDir() / MapGold::kFileName;
    const char* bad[] = {"{\"day\": \"2026-12-26\", \"paid\": ", "[1, 2]", R"({"day": 5, "paid": {}})",
                         R"({"day": "2026-12-26", "paid": {"山路": "lots"}})"};
    eng::log::setEcho(false);
    for (const char* text : bad) {
        ASSERT_TRUE(eng::files::writeTextAtomic(file, text));
        eng::log::Capture cap;
        EXPECT_EQ(MapGold::pay(*engine, "山路", 700, "2026-12-26"), 700) << text;
        EXPECT_EQ(cap.count(eng::log::Level::Error), 1u) << text;
        engine->writer().finish();
        std::string kept;
        bool found = false;
        for (auto& e : std::filesystem::directory_iterator(file.parent_path()))
            if (e.path().filename().string().starts_with("mapGold.json.bad") &&
                eng::files::readText(e.path(), kept) && kept == text)
                found = true;
        EXPECT_TRUE(found) << "kept aside: " << text;
        MapGold::Ledger l;
        std::string why, now;
        ASSERT_TRUE(eng::files::readText(file, now));
        ASSERT_TRUE(MapGold::fromText(now, l, why)) << why;
        EXPECT_EQ(l.of("山路"), 700);
    }
    eng::log::setEcho(true);
}
