#pragma once
// The time demo (--benchmark): runs the loaded scene for a number of frames as fast as the machine draws them
// (no frame cap, no vsync, fixed game time per frame) and prints one JSON line with the frame rate, the frame
// times and the renderer's figures. Also the renderer's figures for the other summaries.
#include <chrono>
#include <cstdint>

#include "engine/core/Json.h"

namespace eng {
class Engine;
class Renderer;
class Window;
}  // namespace eng

namespace app {

/// Adds texture_mb, overdraw, blended_fullscreen_layers and draw_calls (zeros without a renderer) and
/// cpu_pixels_mb (pixels the textures keep on the CPU) to a summary.
void addRenderFigures(eng::Json& summary, const eng::Renderer* renderer);

/// Resident memory of this process now, MB (10^6 bytes).
double residentMegabytes();
/// Peak resident memory of this process so far, MB (10^6 bytes).
double peakResidentMegabytes();

/// Runs frames (at least 2) on a loaded scene, timing each; returns the summary line. The first frame, which
/// decodes and uploads the scene's pictures, is timed apart as first_frame_s (from processStart).
eng::Json runBenchmark(eng::Engine& engine, eng::Window& window, eng::Renderer& renderer, int64_t frames,
                       std::chrono::steady_clock::time_point processStart);

}  // namespace app
