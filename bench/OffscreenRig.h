#pragma once
// A hidden window on the offscreen video driver with its renderer: what every drawing benchmark starts from.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace bench {

struct OffscreenRig {
    std::unique_ptr<eng::Engine> engine;  // deterministic, no log file, data in a temp folder of its own
    eng::Window* window = nullptr;        // width x height, hidden, no vsync
    eng::Renderer* renderer = nullptr;

    /// Opens the engine, window and renderer; false, with the benchmark skipped, when no GL context opens.
    bool open(benchmark::State& state, const char* dataFolder, int width, int height);
};

}  // namespace bench
