// The Gallery pages lay out every picture at its in-game size. Each page must load without an error line and,
// rendered offscreen, show its key pictures where the layout puts them, in their own colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiModule.h"

using namespace eng;

namespace {

// Renders each gallery scene into a small hidden window and compares chosen pixels with palette
// colours. A static table pairs each scene with its probes, and the test walks it, building a new
// engine, window and data folder per page so that nothing carries over. Within a page the order
// matters: modules first, then the scene, then a frame, then the capture request and the frame it
// captures. World probes go through the scene's main camera while canvas probes are only scaled,
// and both end as window pixels.
constexpr int kWidth = 640, kHeight = 360;  // a third of the 1920 x 1080 canvas

/// A point to look at: in world units (world = true) or in canvas units of the 1920 x 1080 layout.
struct Probe {
    const char* what;
    bool world;
    Vec2 at;
    uint32_t rgb;  ///< the colour of the art palette expected there
};

struct Page {
    const char* scene;
    std::vector<Probe> probes;
};

const std::vector<Page>& pages() {
    static const std::vector<Page> p = {
        {"Gallery",
         {{"rear brake button (UI red)", false, {1518, 80}, 0xe5483b},
          {"throttle gauge fill (UI orange)", false, {1560, 760}, 0xff8a1f}}},
        {"GalleryWorld", {{"trunk of the broad tree (wood)", true, {-8.3f, 0.6f}, 0xa66b3a}}},
        {"GalleryWorld2",
         {{"hay bale", true, {28.6f, 0.5f}, 0xe2b94f},
          {"mud in the pit of the mud piece", true, {28.0f, -0.5f}, 0x5a3b22},
          {"ground at the mud piece's left end (no mud block edge)", true, {26.17f, -1.34f}, 0x8a5a34},
          {"ground at the mud piece's right end", true, {29.67f, -1.38f}, 0x8a5a34}}},
        {"GalleryCloseUp",
         {{"helmet (white)", true, {-0.1f, 1.55f}, 0xf4f4f4},
          {"J125 body (bike red)", true, {0.75f, 0.8f}, 0xd63a2f}}},
        {"GalleryResult",
         {{"headline band (UI orange)", false, {560, 821}, 0xff8a1f},
          {"revive button (UI green)", false, {800, 280}, 0x3cc46b}}},
        {"GalleryFinish", {{"headline band (UI green)", false, {700, 821}, 0x3cc46b}}},
        {"GalleryMenu", {{"start button (UI orange)", false, {1190, 470}, 0xff8a1f}}},
        {"GalleryMaps", {{"play button (UI green)", false, {1120, 110}, 0x3cc46b}}},
        {"GalleryGarage", {{"select button (UI orange)", false, {1140, 120}, 0xff8a1f}}},
        {"GalleryBuy", {{"confirm button (UI green)", false, {700, 420}, 0x3cc46b}}},
    };
    return p;
}

// Splits rgb as 0xRRGGBB and compares channel by channel, limits included; the fourth channel of
// px is ignored. With tol 40, 0xe5483b (229, 72, 59) accepts a green of 32 to 112.
bool near(std::array<uint8_t, 4> px, uint32_t rgb, int tol) {
    int want[3] = {int(rgb >> 16 & 0xff), int(rgb >> 8 & 0xff), int(rgb & 0xff)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(int(px[i]) - want[i]) > tol) return false;
    return true;
}

}  // namespace

TEST(GalleryPages, EachPageLoadsAndShowsItsPictures) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    for (const Page& page : pages()) {
        SCOPED_TRACE(page.scene);
        test::TempDir dir;
        EngineConfig cfg = test::testConfig(dir.path() / "data", false);
        cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        Engine e(cfg);
        WindowConfig wc;
        wc.width = kWidth;
        wc.height = kHeight;
        wc.hidden = true;
        wc.vsync = false;
        // The engine owns the module; this borrowed pointer is valid only while e lives, and
        // UiModule is handed it too.
        auto* window = &e.addModule(std::make_unique<Window>(wc));
        ASSERT_TRUE(window->ok());
        e.addModule(std::make_unique<Renderer>());
        e.addModule(std::make_unique<UiModule>(window));

        log::Capture cap;
        ASSERT_TRUE(e.loadScene(page.scene));
        e.frame(0);
        // Asked for before the second frame, so the pixels read below belong to a frame drawn
        // after the request.
        window->requestCapture();
        e.frame(0);
        auto errors = cap.texts(log::Level::Error);
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();

        // A real picture, not a cleared screen: many different colours over a coarse grid.
        std::set<uint32_t> colours;
        // Samples 64 columns by 36 rows, 2304 pixels; a screen cleared to one colour would leave a
        // single entry in the set.
        for (int y = 5; y < kHeight; y += 10)
            for (int x = 5; x < kWidth; x += 10) {
                auto p = window->capturedPixel(x, y);
                colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
            }
        EXPECT_GT(colours.size(), 60u);

        Camera* cam = Camera::main(e.scene());
        ASSERT_NE(cam, nullptr);
        for (const Probe& probe : page.probes) {
            // Canvas points shrink by the window's share of the layout: {1518, 80} becomes (506,
            // 26.7), read at pixel (506, 26).
            Vec2 s = probe.world ? Vec2{cam->worldToScreenPoint({probe.at.x, probe.at.y, 0}).x,
                                        cam->worldToScreenPoint({probe.at.x, probe.at.y, 0}).y}
                                 : Vec2{probe.at.x * kWidth / 1920.0f, probe.at.y * kHeight / 1080.0f};
            auto px = window->capturedPixel(int(s.x), int(s.y));
            EXPECT_TRUE(near(px, probe.rgb, 40))
                << probe.what << ": got " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
        }
    }
}
