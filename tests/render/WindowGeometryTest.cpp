// The window's drawable size and pointer mapping when the platform's report and the surface agree and when
// they do not (a fullscreen request nobody carried out), and the window's handling of a size change.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Window.h"
#include "engine/render/WindowGeometry.h"

namespace {

struct GeometryCase {
    const char* what;
    eng::WindowGeometry g;
    int drawW, drawH;
    float scale;
    eng::Vec2 point, px;  // a window point and the px it maps to
};

}  // namespace

TEST(WindowGeometry, DrawsAtTheSurfacesSizeAndMapsPointsOntoIt) {
    const GeometryCase cases[] = {
        {"a window as reported", {1280, 720, 1280, 720, 1280, 720}, 1280, 720, 1, {640, 180}, {640, 540}},
        {"fullscreen reported, window unchanged",
         {1920, 1080, 1920, 1080, 1280, 720},
         1280,
         720,
         1,
         {1270, 10},
         {1270, 710}},
        {"fullscreen carried out", {1920, 1080, 1920, 1080, 1920, 1080}, 1920, 1080, 1, {0, 0}, {0, 1080}},
        {"high-DPI display", {1280, 720, 2560, 1440, 2560, 1440}, 2560, 1440, 2, {640, 360}, {1280, 720}},
        {"surface not known", {1280, 720, 1280, 720, 0, 0}, 1280, 720, 1, {0, 720}, {0, 0}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.g.drawW(), c.drawW);
        EXPECT_EQ(c.g.drawH(), c.drawH);
        EXPECT_FLOAT_EQ(c.g.scale(), c.scale);
        eng::Vec2 px = c.g.fromWindow(c.point.x, c.point.y);
        EXPECT_FLOAT_EQ(px.x, c.px.x);
        EXPECT_FLOAT_EQ(px.y, c.px.y);
    }
    EXPECT_TRUE(cases[1].g.mismatch());
    EXPECT_FALSE(cases[0].g.mismatch());
    EXPECT_FALSE(cases[4].g.mismatch());
}

// A window system that leaves the window as it was whatever is asked (X11 without a window manager): the
// screen, the picture and the pointer follow the surface through a fullscreen switch and back, and the
// window stands in for fullscreen with a borderless window over the display.
TEST(WindowGeometry, TheScreenFollowsTheSurfaceThroughAFullscreenSwitch) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::TempDir dir;
    eng::Engine e(test::testConfig(dir.path(), false));
    eng::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    wc.width = 640;
    wc.height = 360;
    wc.surfaceSize = [](int& w, int& h) {
        w = 500;
        h = 300;
        return true;
    };
    eng::log::Capture log;
    eng::Window& window = e.addModule(std::make_unique<eng::Window>(e, wc));
    ASSERT_TRUE(window.ok());
    e.frame(0);
    auto expectSurface = [&](const char* when) {
        EXPECT_EQ(e.screen().width(), 500) << when;
        EXPECT_EQ(e.screen().height(), 300) << when;
        EXPECT_EQ(window.width(), 500) << when;
        eng::Vec2 px = window.geometry().fromWindow(10, 0);
        EXPECT_FLOAT_EQ(px.y, 300) << when << ": the window's top row is the picture's";
    };
    expectSurface("at start");
    EXPECT_TRUE(window.geometry().mismatch());

    auto settle = [&] {
        // The check for a request nobody carried out runs half a second after it, on the wall clock.
        for (int i = 0; i < 80; ++i) {
            e.frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    window.setFullscreen(true);
    settle();
    EXPECT_TRUE(window.fullscreen());
    EXPECT_TRUE(log.contains("fullscreen was not carried out")) << "the borderless window stands in";
    expectSurface("in fullscreen");
    window.setFullscreen(false);
    settle();
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(window.geometry().pointsW, 640) << "the window's size before the switch is back";
    EXPECT_EQ(window.geometry().pointsH, 360);
    expectSurface("back in a window");
}

// The offscreen driver reports a fullscreen switch as done (the display's size) while its surface keeps
// the window's size, as X11 does without a window manager: the screen must follow the surface, so the
// picture and the pointer stay where the window shows them, through the switch and back.
TEST(WindowGeometry, AFullscreenSwitchKeepsTheScreenAtTheSurfacesSize) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::TempDir dir;
    eng::Engine e(test::testConfig(dir.path(), false));
    eng::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    wc.width = 640;
    wc.height = 360;
    eng::Window& window = e.addModule(std::make_unique<eng::Window>(e, wc));
    ASSERT_TRUE(window.ok());
    e.frame(0);
    ASSERT_EQ(window.geometry().surfaceW, 640) << "the surface's size is read";
    EXPECT_EQ(e.screen().width(), 640);

    auto settle = [&] {
        // The check for a request nobody carried out runs half a second after it, on the wall clock.
        for (int i = 0; i < 100; ++i) {
            e.frame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    window.setFullscreen(true);
    EXPECT_TRUE(window.fullscreen());
    settle();
    EXPECT_TRUE(window.fullscreen()) << "a borderless window stands in where fullscreen did not take";
    const eng::WindowGeometry& g = window.geometry();
    ASSERT_GT(g.surfaceW, 0);
    EXPECT_EQ(e.screen().width(), g.surfaceW) << "reported " << g.reportedW << "x" << g.reportedH;
    EXPECT_EQ(e.screen().height(), g.surfaceH);
    EXPECT_EQ(window.width(), g.surfaceW);
    // The picture read back is the screen's size.
    window.requestCapture();
    e.frame(0);
    EXPECT_EQ(window.captured().size(), static_cast<size_t>(e.screen().width()) * e.screen().height() * 4);

    window.setFullscreen(false);
    settle();
    EXPECT_FALSE(window.fullscreen());
    EXPECT_EQ(e.screen().width(), window.geometry().surfaceW);
    EXPECT_EQ(e.screen().height(), window.geometry().surfaceH);
}
