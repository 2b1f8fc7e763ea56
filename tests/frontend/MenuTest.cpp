// The menu scene as the game ships it: it starts cleanly on the main menu and switches its panels.
#include <gtest/gtest.h>

#include "MenuScene.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "view/MainInterface.h"
#include "view/RandomTextureSheet.h"

using test::MenuScene;

TEST(Menu, StartsOnTheMainMenuWithTheSaveRead) {
    // Opened before the scene is built, so warnings and errors logged while the engine starts,
    // UIScene loads and the first frame runs are counted too.
    eng::log::Capture log;
    MenuScene m(R"({"currectMoto":"J125","goldCoin":4321,"motoList":["J125"]})");
    ASSERT_TRUE(m.loaded);
    ASSERT_NE(m.control, nullptr);
    ASSERT_NE(m.maps, nullptr);
    ASSERT_NE(m.garage, nullptr);
    EXPECT_EQ(log.count(eng::log::Level::Error), 0u) << testing::PrintToString(log.texts());
    EXPECT_EQ(log.count(eng::log::Level::Warning), 0u) << testing::PrintToString(log.texts());
    EXPECT_TRUE(m.shown("Canvas/Menu/mainInterface"));
    EXPECT_FALSE(m.shown("Canvas/Menu/mapList"));
    EXPECT_FALSE(m.shown("Canvas/Menu/garage"));
    EXPECT_FALSE(m.shown("Canvas/Menu/settings"));
    EXPECT_EQ(m.text("Canvas/Menu/mainInterface/goldBalance/gold"), "4321");
    EXPECT_FALSE(log.contains("File saved to:")) << "entering the menu with a save must not write it";

    // The animated backdrop and the falling leaves.
    auto* backdrop = m.component<MainInterface>("BackdropCanvas/MenuBackdrop");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->ground && backdrop->foreGround && backdrop->middle_Deccor && backdrop->BG_Decor &&
                backdrop->Sky);
    auto* leaves = m.component<RandomTextureSheet>("leaves");
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->leafTextures.size(), 4u);
    ASSERT_NE(m.component<eng::ParticleSystem>("leaves"), nullptr);
    m.engine->frame(0);
    // Leaves appear as frames pass, so the count is read only after these further frames, and the
    // test asks for more than zero rather than an exact number.
    for (int i = 0; i < 120; ++i) m.engine->frame(0);
    EXPECT_GT(m.component<eng::ParticleSystem>("leaves")->particleCount(), 0);
}

TEST(Menu, FirstRunCreatesTheSave) {
    // With no save text the constructor writes no playerData.json, so whatever saveFile() reads
    // below was written by the game itself.
    MenuScene m;
    // The whole text is compared, so key order, spacing and starting values all count: a new field
    // in the save or another starting sum of gold fails here. saveFile() first waits for queued
    // writes to land.
    EXPECT_EQ(m.saveFile(), R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"],"firstRide":true})");
    EXPECT_EQ(m.text("Canvas/Menu/mainInterface/goldBalance/gold"), "100");
}

struct PanelCase {
    GameState state;
    bool main, garage, maps;  // shown afterwards
    bool preview;             // the garage's bike preview exists
};

TEST(Menu, SetInterfaceShowsThePanelsOfEachState) {
    // The map list opens with the main menu still shown, so its row expects both. The garage
    // replaces the main menu, and the two in-game states hide all three panels.
    const PanelCase cases[] = {
        {GameState::MAIN_INTERFACE_GARAGE, false, true, false, true},
        {GameState::MAIN_INTERFACE, true, false, false, false},
        {GameState::MAIN_MAP_LIST, true, false, true, false},
        {GameState::IN_GAME, false, false, false, false},
        {GameState::IN_GAME_CLEARANCE, false, false, false, false},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(gameStateName(c.state));
        // Each state gets a scene of its own, starting from the main menu, so no panel or preview
        // left by the row before can satisfy or spoil the next.
        MenuScene m;
        m.control->setInterface(c.state);
        m.engine->frame(0);
        EXPECT_EQ(m.shown("Canvas/Menu/mainInterface"), c.main);
        EXPECT_EQ(m.shown("Canvas/Menu/garage"), c.garage);
        EXPECT_EQ(m.shown("Canvas/Menu/mapList"), c.maps);
        EXPECT_EQ(m.garage->preview() != nullptr, c.preview);
        // Checked besides the pointer: a preview() reset to null while its node stayed under moto
        // would pass the line above and fail here.
        EXPECT_EQ(m.find("Canvas/Menu/garage/moto")->childCount(), c.preview ? 1 : 0);
    }
}

TEST(Menu, StatesThatNameNoMenuPanelChangeNothing) {
    for (GameState s : {GameState::MAIN_INTERFASE_SET, GameState::IN_GAME_SET, GameState::IN_GAME_LOAD,
                        GameState::IN_GAME_LOAD_OK}) {
        SCOPED_TRACE(gameStateName(s));
        MenuScene m;
        // Leaves the starting state first. From the main menu, a state that wrongly fell back to
        // it would look like no change; from the garage it shows.
        m.click("Canvas/Menu/mainInterface/garageButton");
        m.control->setInterface(s);
        m.engine->frame(0);
        EXPECT_FALSE(m.shown("Canvas/Menu/mainInterface"));
        EXPECT_TRUE(m.shown("Canvas/Menu/garage"));
        EXPECT_NE(m.garage->preview(), nullptr);
    }
}

TEST(Menu, GarageAndBackByTheButtons) {
    MenuScene m;
    m.click("Canvas/Menu/mainInterface/garageButton");
    EXPECT_FALSE(m.shown("Canvas/Menu/mainInterface"));
    EXPECT_TRUE(m.shown("Canvas/Menu/garage"));
    EXPECT_FALSE(m.shown("Canvas/Menu/mapList"));
    m.click("Canvas/Menu/garage/next");
    // Moves off the first bike so that the return to 0 after exit is a real change and not just
    // the starting value.
    EXPECT_EQ(m.garage->number, 1);
    m.click("Canvas/Menu/garage/exit");
    EXPECT_TRUE(m.shown("Canvas/Menu/mainInterface"));
    EXPECT_FALSE(m.shown("Canvas/Menu/garage"));
    EXPECT_FALSE(m.shown("Canvas/Menu/mapList"));
    EXPECT_EQ(m.garage->number, 0);
    EXPECT_EQ(m.garage->preview(), nullptr);
    EXPECT_EQ(m.find("Canvas/Menu/garage/moto")->childCount(), 0);
}

TEST(Menu, QuitEndsTheGameWithoutSaving) {
    MenuScene m(R"({"currectMoto":"J125","goldCoin":7,"motoList":["J125"]})");
    // Reading the file also finishes queued writes, so nothing pending from the start can land
    // after the quit and blur the comparison.
    std::string before = m.saveFile();
    eng::log::Capture log;
    m.click("Canvas/Menu/mainInterface/quitButton");
    EXPECT_TRUE(m.engine->quitting());
    EXPECT_FALSE(log.contains("File saved to:"));
    // saveFile() drains the writer again, so a changed save queued by quitting would be on the
    // disk by now and differ from the first reading.
    EXPECT_EQ(m.saveFile(), before);
}

TEST(Menu, RallyButtonDoesNothingInTheMenu) {
    MenuScene m;
    m.control->rallyButtonFunction();
    m.engine->frame(0);
    EXPECT_EQ(m.engine->sceneName(), "UIScene");
    // The type is a class-wide value, not one of the scene's; the check relies on MenuScene
    // starting from the values at program start.
    EXPECT_EQ(GameData::Type, GameType::Game_Steeplechase);
}

// On a phone a stray tap on 退出 must not end the game: it asks first, and 取消 goes back to the menu. A
// desktop quits at once.
TEST(MenuQuit, APhoneAsksBeforeQuittingADesktopQuitsAtOnce) {
    {
        // The inner block destroys the phone's scene before the desktop's is built, since both
        // work on the same class-wide game values.
        test::MenuScene m("", "", "", "Android");
        const std::string quit = "Canvas/Menu/mainInterface/quitButton";
        m.click(quit);
        EXPECT_FALSE(m.engine->quitting());
        ASSERT_TRUE(m.shown("Canvas/Menu/quitConfirm"));
        EXPECT_EQ(m.text("Canvas/Menu/quitConfirm/headline/face"), "退出游戏？");
        // click() sends a pointer to the button's middle and does not call the button, so whatever
        // lies on top there gets the tap. That is what lets this line test the cover.
        m.click("Canvas/Menu/mainInterface/garageButton");  // under the question: the cover takes the tap
        EXPECT_FALSE(m.shown("Canvas/Menu/garage"));
        m.click("Canvas/Menu/quitConfirm/stay");
        EXPECT_FALSE(m.shown("Canvas/Menu/quitConfirm"));
        EXPECT_FALSE(m.engine->quitting());
        // Asks again after staying, which shows that a refused question can be reopened and then
        // still leads to quitting.
        m.click(quit);
        m.click("Canvas/Menu/quitConfirm/quit");
        EXPECT_TRUE(m.engine->quitting());
    }
    // No platform is named, so the engine's default applies, which is a desktop.
    test::MenuScene desktop;
    desktop.click("Canvas/Menu/mainInterface/quitButton");
    EXPECT_TRUE(desktop.engine->quitting());
    EXPECT_FALSE(desktop.shown("Canvas/Menu/quitConfirm"));
}
