// The catalogue of maps: the game's own first, then the player's; a map exported and imported into another
// game comes back with the same ground, mud and items; an import never takes a name that is taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../level/MapSamples.h"
#include "GameTest.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/GameData.h"
#include "game/MapCatalogue.h"
#include "level/MapFile.h"
#include "level/MapFolder.h"
#include "level/MapName.h"

namespace {

class Catalogue : public test::GameTest {
protected:
    // The echo setting is global to the process, so TearDown has to switch it back on for the
    // tests that follow.
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }
    // Writes straight into the player's map folder, without going through an import. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void save(eng::Engine& e, const std::string& name, const test::SampleMap& m) {
        std::string why;
        ASSERT_TRUE(MapFolder::of(e).write(name, m.terrain, m.items, why)) << why;
    }
};

}  // namespace

TEST_F(Catalogue, TheGamesMapsComeFirstThenThePlayersByName) {
    EXPECT_EQ(MapCatalogue::names(engine()), GameData::mapList);
    // Saved in the order b, a, so the expected a, b can only come from sorting by name and not
    // from the order of saving.
    save(engine(), "b", test::sampleMap("b"));
    save(engine(), "a", test::sampleMap("a"));
    std::vector<std::string> expected = GameData::mapList;
    expected.insert(expected.end(), {"a", "b"});
    EXPECT_EQ(MapCatalogue::names(engine()), expected);
    for (const std::string& name : GameData::mapList) {
        MapCatalogue::Entry e = MapCatalogue::read(engine(), name);
        EXPECT_TRUE(e.builtIn);
        EXPECT_EQ(e.problem, "") << name;
        EXPECT_GT(e.shape.length(), 1000) << name;
    }
    EXPECT_FALSE(MapCatalogue::read(engine(), "a").builtIn);
    // An unknown name is no hard failure: read still returns an entry, with the reason in problem.
    // Callers have to look at problem before they use the shape.
    EXPECT_EQ(MapCatalogue::read(engine(), "c").problem, "没有叫「c」的地图");
}

TEST_F(Catalogue, AMapExportedAndImportedElsewhereHasTheSameGroundMudAndItems) {
    test::SampleMap m = test::sampleMap("泥路");
    save(engine(), "泥路", m);
    std::filesystem::path file = dir().path() / "泥路.drmap";
    std::string why;
    ASSERT_TRUE(MapCatalogue::exportMap(engine(), "泥路", file, why)) << why;
    // Read while the first engine still exists, because the comparison below takes place after it
    // has been dropped.
    MapCatalogue::Entry here = MapCatalogue::read(engine(), "泥路");
    dropEngine();  // the export lands

    // Another player's game, with a data folder of its own.
    config.dataDir = dir().path() / "elsewhere";
    // The next call to engine() starts a game on the new dataDir, so the folder has to be changed
    // after dropEngine and before this line. The name is free there, so the import keeps it
    // unchanged.
    EXPECT_EQ(MapCatalogue::importFile(engine(), file, why), "泥路") << why;
    MapCatalogue::Entry there = MapCatalogue::read(engine(), "泥路");
    ASSERT_EQ(there.problem, "");
    // Fatal, because the loop indexes both lists by the size of one.
    ASSERT_EQ(there.shape.pieces.size(), here.shape.pieces.size());
    for (size_t i = 0; i < here.shape.pieces.size(); ++i) {
        EXPECT_EQ(there.shape.pieces[i].heights, here.shape.pieces[i].heights) << i;
        EXPECT_EQ(there.shape.pieces[i].mud, here.shape.pieces[i].mud) << i;
    }
    ASSERT_EQ(there.shape.items.size(), here.shape.items.size());
    for (size_t k = 0; k < here.shape.items.size(); ++k) {
        EXPECT_EQ(there.shape.items[k].kind, here.shape.items[k].kind) << k;
        EXPECT_EQ(there.shape.items[k].at, here.shape.items[k].at) << k;
    }
    // Shows that the sample really has mud: equal flags above would also pass if every piece were
    // dry.
    EXPECT_TRUE(there.shape.pieces[31].mud);
}

TEST_F(Catalogue, AnImportTakesAFreeNameAndStoresTheSameMapOnce) {
    std::string why;
    test::SampleMap one = test::sampleMap("路"), other = test::sampleMap("路");
    // Makes other differ from one in a single piece, while both keep the same map name.
    other.piece(9) =
        MapPiece::entry(9, MapProfile::heights(MapProfile::Kind::Rolling)[9], true, {2, 1});  // mud
    // Packs a map under name and writes it to a file called as. The two differ on purpose:
    // "one.drmap" is stored as 路, so the name comes from inside the file.
    auto fileOf = [&](const test::SampleMap& m, const std::string& name, const std::string& as) {
        return dir().write(as, MapFile::pack(name, m.terrain, m.items));
    };
    auto first = fileOf(one, "路", "one.drmap"), second = fileOf(other, "路", "two.drmap");
    struct Case {
        std::filesystem::path file;
        const char* storedAs;
    };
    // The rows build on each other. 路 is free at first; the second map has the same name but other
    // ground, so it becomes "路 (2)". Importing either again returns the name it already has and
    // adds no copy. The last row is refused the plain name although the test never saved a 田园:
    // that name belongs to the game's own maps.
    const Case cases[] = {{first, "路"},
                          {second, "路 (2)"},
                          {first, "路"},
                          {second, "路 (2)"},
                          {fileOf(one, "田园", "farm.drmap"), "田园 (2)"}};
    for (const Case& c : cases) EXPECT_EQ(MapCatalogue::importFile(engine(), c.file, why), c.storedAs) << why;

    // A name as long as a map name may be keeps room for its suffix, never cutting a character.
    std::string longName;
    while (longName.size() + 3 <= MapName::kMaxBytes) longName += "长";
    // The name has to be taken, or freeName would return it as it is, like 新 below. Each 长 is 3
    // bytes in UTF-8, so the loop leaves at most 2 bytes spare. The suffix " (2)" needs 4, so one
    // or two whole characters must go.
    save(engine(), longName, test::sampleMap(longName));
    std::string free = MapCatalogue::freeName(engine(), longName);
    EXPECT_TRUE(MapName::ok(free)) << free;
    EXPECT_TRUE(free.ends_with(" (2)")) << free;
    EXPECT_EQ(MapCatalogue::freeName(engine(), "新"), "新");
}
