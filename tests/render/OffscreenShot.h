#pragma once
// A 640 x 360 offscreen window (SDL_VIDEODRIVER=offscreen) with the renderer and the UI, and a camera at
// the origin showing 4 units of height (90 px per unit) over a plain sky; pixels are read back after a frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiModule.h"

namespace test {

using Px = std::array<uint8_t, 4>;

inline eng::EngineConfig offscreenConfig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::EngineConfig cfg = testConfig(std::filesystem::temp_directory_path() / "dr_render_shot", false);
    cfg.seed = 7;
    return cfg;
}

class OffscreenShot : public ::testing::Test {
protected:
    static constexpr eng::Color kSky{0.2f, 0.4f, 0.9f, 1};
    static constexpr float kPxPerUnit = 90;

    void SetUp() override {
        eng::WindowConfig wc;
        wc.width = 640;
        wc.height = 360;
        wc.hidden = true;
        wc.vsync = false;
        window = &e.addModule(std::make_unique<eng::Window>(e, wc));
        ASSERT_TRUE(window->ok());
        ASSERT_EQ(window->width(), 640);
        // The window keeps the engine's screen at its drawable size (the offscreen driver has no high DPI).
        ASSERT_EQ(e.screen().width(), 640);
        ASSERT_EQ(e.screen().height(), 360);
        ASSERT_EQ(e.screen().scale(), 1);
        renderer = &e.addModule(std::make_unique<eng::Renderer>());
        ui = &e.addModule(std::make_unique<eng::UiModule>(window));
        auto* n = e.scene().createNode("Main Camera");
        n->setTag("MainCamera");
        n->setPosition({0, 0, -10});
        cam = n->addComponent<eng::Camera>();
        cam->orthographicSize = 2;
        cam->backgroundColor = kSky;
    }
    void render() {
        window->requestCapture();
        e.frame(0);
    }
    Px at(eng::Vec3 world) const {
        eng::Vec3 s = cam->worldToScreenPoint(world);
        return window->capturedPixel(static_cast<int>(s.x), static_cast<int>(s.y));
    }
    static bool isSky(Px p) { return p[0] == 51 && p[1] == 102 && p[2] == 230; }

    eng::Engine e{offscreenConfig()};
    eng::Window* window = nullptr;
    eng::Renderer* renderer = nullptr;
    eng::UiModule* ui = nullptr;
    eng::Camera* cam = nullptr;
};

}  // namespace test
