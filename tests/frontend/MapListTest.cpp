// The map list: where it opens, how it browses, and what the play button stores and starts.
#include <gtest/gtest.h>

#include "MenuScene.h"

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
