// The map list: where it opens, how it browses, what the play button stores and starts, the player's maps
// after the game's, and the export.
#include <gtest/gtest.h>

#include <filesystem>

#include "../level/MapSamples.h"
#include "MenuScene.h"
#include "engine/render/Texture.h"
#include "frontend/MapPicture.h"
#include "game/GameControl.h"
#include "game/MapCatalogue.h"
#include "level/MapFile.h"
#include "level/MapFolder.h"

using test::MenuScene;
using View = MapListUI::View;

TEST(MapList, WhatThePanelShowsAtEachMap) {
    struct Case {
        int i, n;
        View view;
    } cases[] = {
        {0, 1, {0, -1, -1}},                       // one map: both neighbours hidden
        {0, 2, {0, -1, 1}},   {1, 2, {1, 0, -1}},  // the last map: the one before it, no next
        {0, 3, {0, -1, 1}},   {1, 3, {1, 0, 2}},
        {2, 3, {2, 1, -1}},   {3, 3, {-1, -1, -1}},  // past the end: nothing
        {0, 0, {-1, -1, -1}},                        // no maps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.i << " of " << c.n);
        EXPECT_EQ(MapListUI::viewAt(c.i, c.n), c.view);
    }
}

TEST(MapList, FindsTheChosenMapByExactName) {
    const std::vector<std::string> maps = {"田园", "荒村"};
    EXPECT_EQ(MapListUI::indexOf(maps, "田园"), 0);
    EXPECT_EQ(MapListUI::indexOf(maps, "荒村"), 1);
    EXPECT_EQ(MapListUI::indexOf(maps, "荒"), -1);
    EXPECT_EQ(MapListUI::indexOf(maps, "雪山"), -1);
    EXPECT_EQ(MapListUI::indexOf({}, "田园"), -1);
    EXPECT_EQ(MapListUI::indexOf({"J125", "j125"}, "j125"), 1);
}

namespace {

const std::string kPanel = "Canvas/Menu/mapList/";

/// The three pictures as the panel shows them: the map's name for a shown picture, "-" for a hidden one.
std::string shownMap(const MenuScene& m, const std::string& image) {
    if (!m.shown(kPanel + image)) return "-";
    std::string p = m.picture(kPanel + image);
    const std::string head = "Prefabs/MapTree/", tail = "Tex";
    if (p.rfind(head, 0) != 0 || p.size() < head.size() + tail.size()) return "?" + p;
    return p.substr(head.size(), p.size() - head.size() - tail.size());
}

std::string panel(const MenuScene& m) {
    return shownMap(m, "back") + " [" + shownMap(m, "map") + "] " + shownMap(m, "next");
}

}  // namespace

TEST(MapList, OpensAtTheChosenMapAndBrowsesWithoutWrapping) {
    struct Step {
        const char* action;  // "open:<MapName>", "next", "back"
        const char* shows;   // back [map] next
        int number;
    } steps[] = {
        {"open:田园", "- [田园] 荒村", 0}, {"next", "田园 [荒村] 牧场", 1},
        {"next", "荒村 [牧场] 山沟", 2},   {"next", "牧场 [山沟] 麦场", 3},
        {"next", "山沟 [麦场] 荒山", 4},   {"next", "麦场 [荒山] -", 5},
        {"next", "麦场 [荒山] -", 5},  // at the last map a call does nothing
        {"back", "山沟 [麦场] 荒山", 4},   {"open:田园", "- [田园] 荒村", 0},
        {"back", "- [田园] 荒村", 0},  // at the first map likewise
        {"open:荒山", "麦场 [荒山] -", 5}, {"open:荒村", "田园 [荒村] 牧场", 1},
    };
    MenuScene m;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.action);
        std::string a = s.action;
        if (a.rfind("open:", 0) == 0) {
            m.click(kPanel + "exit");
            GameData::MapName = a.substr(5);
            m.click("Canvas/Menu/mainInterface/startButton");
            EXPECT_TRUE(m.shown("Canvas/Menu/mapList"));
            EXPECT_TRUE(m.shown("Canvas/Menu/mainInterface"));  // under the map list
        } else if (a == "next" && m.shown(kPanel + "next")) {
            m.click(kPanel + "next");
        } else if (a == "back" && m.shown(kPanel + "back")) {
            m.click(kPanel + "back/arrow");
        } else {
            (a == "next" ? m.maps->nextButtonFunction() : m.maps->backButtonFunction());
            m.engine->frame(0);
        }
        EXPECT_EQ(panel(m), s.shows);
        EXPECT_EQ(m.maps->number, s.number);
        EXPECT_EQ(m.text(kPanel + "mapName"), shownMap(m, "map"));
    }
}

TEST(MapList, AnUnknownMapNameLeavesThePanelAsItWasAndPlaysItsMap) {
    MenuScene m;
    GameData::MapName = "荒村";
    m.click("Canvas/Menu/mainInterface/startButton");
    m.click(kPanel + "exit");
    EXPECT_FALSE(m.shown("Canvas/Menu/mapList"));
    GameData::MapName = "雪山";
    m.click("Canvas/Menu/mainInterface/startButton");
    EXPECT_EQ(panel(m), "田园 [荒村] 牧场");
    EXPECT_EQ(m.maps->number, 1);
    m.click(kPanel + "select");
    EXPECT_EQ(GameData::MapName, "荒村");
    EXPECT_EQ(m.engine->sceneName(), "GameScene");
}

TEST(MapList, PlayStoresTheMapAndLoadsTheGameScene) {
    MenuScene m;
    m.click("Canvas/Menu/mainInterface/startButton");
    m.click(kPanel + "next");
    EXPECT_EQ(GameData::MapName, "田园") << "browsing alone stores nothing";
    m.click(kPanel + "select");
    EXPECT_EQ(GameData::MapName, "荒村");
    EXPECT_EQ(GameData::Type, GameType::Game_Steeplechase);
    EXPECT_EQ(m.engine->sceneName(), "GameScene");
}

TEST(MapList, AMessageIsBrokenIntoLinesThatFitThePanel) {
    struct Case {
        const char* text;
        size_t width, lines;
        const char* shows;
    } cases[] = {
        {"short", 10, 3, "short"},
        {"two words here", 9, 3, "two words\nhere"},                  // at the last space that fits
        {"abcdefghijkl", 5, 3, "abcde\nfghij\nkl"},                   // a long word anywhere
        {"地图“田园”无法载入：", 5, 3, "地图“田园\n”无法载入\n："},   // characters, not bytes
        {"head：\nreason one two", 20, 3, "head：\nreason one two"},  // its own breaks stay
        {"aaaa bbbb cccc dddd", 4, 2, "aaaa\nbbb…"},                  // cut short, marked
        {"", 10, 3, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(MapListUI::wrapLines(c.text, c.width, c.lines), c.shows) << c.text;
}

TEST(MapList, AMenuEnteredFromARunThatCouldNotStartOpensOnTheMapListSayingWhy) {
    MenuScene m("", "", "地图“田园”无法载入：\nPrefabs/MapTree/田园.json: not found");
    EXPECT_TRUE(RunContext::of(*m.engine).leaveMessage.empty()) << "said once";
    EXPECT_TRUE(m.shown("Canvas/Menu/mapList"));
    EXPECT_TRUE(m.shown(kPanel + "messageBox"));
    EXPECT_EQ(m.text(kPanel + "messageBox/message"),
              "地图“田园”无法载入：\nPrefabs/MapTree/田园.json: not found");
    EXPECT_EQ(panel(m), "- [田园] 荒村") << "at the chosen map";
    // Leaving the list puts the message away; the next visit shows none.
    m.click(kPanel + "exit");
    m.click("Canvas/Menu/mainInterface/startButton");
    EXPECT_FALSE(m.shown(kPanel + "messageBox"));

    MenuScene plain;
    EXPECT_FALSE(plain.shown("Canvas/Menu/mapList")) << "an ordinary visit opens on the main menu";
    EXPECT_FALSE(plain.shown(kPanel + "messageBox"));
}

namespace {

/// Saves a sample map of the player's into the menu engine's map folder.
void savePlayersMap(MenuScene& m, const std::string& name, bool broken = false) {
    test::SampleMap s = test::sampleMap(name);
    if (broken) {
        auto& pieces = s.terrain.get("children")->items();
        pieces.erase(pieces.begin() + 120);
    }
    std::string why;
    ASSERT_TRUE(MapFolder::of(*m.engine).write(name, s.terrain, s.items, why)) << why;
}

}  // namespace

TEST(MapList, ThePlayersMapsFollowTheGamesOwnEachWithItsPictureAndLength) {
    MenuScene m;
    savePlayersMap(m, "乙图");
    savePlayersMap(m, "甲图", true);
    savePlayersMap(m, "田园");  // a player's file named as one of the game's maps does not stand in for it
    m.click("Canvas/Menu/mainInterface/startButton");
    std::vector<std::string> expected = GameData::mapList;
    expected.insert(expected.end(), {"乙图", "甲图"});
    EXPECT_EQ(m.maps->maps(), expected);
    EXPECT_EQ(m.text(kPanel + "details"), "全长 1168 米") << "the game's map: its length, its own picture";
    EXPECT_EQ(panel(m), "- [田园] 荒村");

    for (int i = 0; i < 6; ++i) m.click(kPanel + "next");
    EXPECT_EQ(m.text(kPanel + "mapName"), "乙图");
    EXPECT_EQ(m.text(kPanel + "details"), "我的地图 · 全长 440 米");  // the sample's flag stands at x = 440
    auto* picture = m.component<eng::Image>(kPanel + "map");
    ASSERT_TRUE(picture && picture->sprite && picture->sprite->texture());
    EXPECT_EQ(picture->sprite->resourcePath(), "") << "drawn from the map's ground, not a picture file";
    EXPECT_EQ(picture->sprite->texture()->width(), MapPicture::kWidth);
    EXPECT_EQ(shownMap(m, "back"), "荒山");
    m.click(kPanel + "select");
    EXPECT_EQ(m.engine->sceneName(), "GameScene");
    EXPECT_EQ(GameData::MapName, "乙图");
}

TEST(MapList, AMapThatCannotBeRiddenSaysWhyAndDoesNotStart) {
    MenuScene m;
    savePlayersMap(m, "甲图", true);
    GameData::MapName = "甲图";
    m.click("Canvas/Menu/mainInterface/startButton");
    EXPECT_EQ(m.text(kPanel + "mapName"), "甲图");
    EXPECT_EQ(m.text(kPanel + "details"), "我的地图 · 不能骑");
    m.click(kPanel + "select");
    EXPECT_EQ(m.engine->sceneName(), "UIScene") << "no run starts";
    EXPECT_TRUE(m.shown(kPanel + "messageBox"));
    EXPECT_EQ(m.text(kPanel + "messageBox/message"), "地图「甲图」被拒绝：缺少地形块 terrain_120");
}

TEST(MapList, TheExportButtonWritesTheMapAsAFileToShare) {
    MenuScene m;
    m.click("Canvas/Menu/mainInterface/startButton");
    m.click(kPanel + "next");
    m.click(kPanel + "exportButton");
    m.engine->writer().finish();  // the file is written off the frame; its handler says where
    std::filesystem::path file = MapCatalogue::exportFile(*m.engine, "荒村");
    EXPECT_EQ(m.text(kPanel + "messageBox/message").rfind("地图「荒村」已导出到 ", 0), 0u)
        << m.text(kPanel + "messageBox/message");
    MapFile::Contents c;
    std::string why;
    EXPECT_TRUE(MapFile::read(file, c, why)) << why;
    EXPECT_EQ(c.name, "荒村");
}

TEST(MapList, TheBestTimeOfAMapShowsUnderItsPictureFromTheRecordsFile) {
    MenuScene m;
    // As a game before this one left it: records.json beside the save file.
    m.dir.write("data/records.json", R"({"maps": {"荒村": {"timeMs": 67324, "bike": "Y250",
        "replay": "x.drreplay", "at": 1700000000, "score": 4700}}})");
    m.click("Canvas/Menu/mainInterface/startButton");
    EXPECT_EQ(m.text(kPanel + "details"), "全长 1168 米") << "no record on 田园 yet";
    m.click(kPanel + "next");
    EXPECT_EQ(m.text(kPanel + "mapName"), "荒村");
    EXPECT_NE(m.text(kPanel + "details").find(" · 最好成绩 1:07.32（Y250）· 最高分 4700"), std::string::npos)
        << m.text(kPanel + "details");
}
