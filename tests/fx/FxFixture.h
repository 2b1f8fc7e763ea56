/*
 * Builds a fresh engine for each test, which frames then steps and scene gives access to. make is
 * static and takes the seed, so a test can build a second engine beside the fixture's own and
 * compare the two.
 */
#pragma once
// An engine for effect tests: deterministic 0.02 s frames, headless, seeded random numbers.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"

struct FxFixture : ::testing::Test {
    FxFixture() { engine = make(); }
    static std::unique_ptr<eng::Engine> make(uint64_t seed = 7) {
        eng::EngineConfig cfg = test::testConfig(std::filesystem::temp_directory_path() / "dr_fx_test");
        cfg.seed = seed;
        auto e = std::make_unique<eng::Engine>(cfg);
        e->time().setTargetFrameRate(50);
        return e;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    eng::Scene& scene() { return engine->scene(); }

    std::unique_ptr<eng::Engine> engine;
};
