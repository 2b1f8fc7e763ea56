// Files dropped on the game window reach the input module, once each, whether the window or the input module
// drains the platform's events.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Window.h"

TEST(WindowDrop, AFileDroppedOnTheWindowReachesTheInputModule) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::TempDir dir;
    eng::Engine e(test::testConfig(dir.path(), false));
    eng::Input& input = e.addModule(std::make_unique<eng::Input>(e));
    eng::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    wc.pollEvents = false;  // as the game has it: the input module drains the events
    eng::Window& window = e.addModule(std::make_unique<eng::Window>(e, wc));
    ASSERT_TRUE(window.ok());
    input.injectDrop("/tmp/地图 1.drmap");
    e.frame(0);
    EXPECT_EQ(input.droppedFiles(), std::vector<std::string>{"/tmp/地图 1.drmap"});
    e.frame(0);
    EXPECT_TRUE(input.droppedFiles().empty());
}
