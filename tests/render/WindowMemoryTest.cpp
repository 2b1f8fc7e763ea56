// A window's frames allocate and free the same memory every frame: what is freed stays with the process
// instead of going back to the system, so the next frame does not fault the same pages in again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/render/Window.h"

#if defined(__GLIBC__)
TEST(WindowMemory, WhatAFrameFreesStaysWithTheProcess) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    test::TempDir dir;
    eng::Engine e(test::testConfig(dir.path(), false));
    eng::WindowConfig wc;
    wc.hidden = true;
    wc.vsync = false;
    ASSERT_TRUE(e.addModule(std::make_unique<eng::Window>(e, wc)).ok());
    // A frame's worth of the rasteriser's 64 KB blocks (12.5 MB), freed last first, as a frame ends.
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i) {
        blocks.push_back(std::malloc(65552));
        ASSERT_NE(blocks.back(), nullptr);
        static_cast<volatile char*>(blocks.back())[0] = 1;
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) std::free(*it);
    EXPECT_GE(mallinfo2().fordblks, size_t{12} << 20);  // kept free in the heap, not trimmed away
}
#endif
