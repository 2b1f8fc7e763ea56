/*
 * Times a loaded scene frame by frame and gathers the result, with memory and renderer figures,
 * into one JSON object. The first frame is measured from the process start. The later ones are
 * measured from one finish to the next, so their times add up to the length of the run. Memory and
 * renderer figures are read after the last frame, outside the timed stretch.
 */
#include "app/BenchmarkRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace app {

namespace {

double round2(double v) {
    // The half is added away from zero because the cast cuts toward zero: 1.236 becomes 124.1,
    // then 124, then 1.24, and -1.236 becomes -1.24.
    return static_cast<double>(static_cast<int64_t>(v * 100 + (v < 0 ? -0.5 : 0.5))) / 100;
}

}  // namespace

void addRenderFigures(eng::Json& s, const eng::Renderer* r) {
    s["texture_mb"] = round2(r ? r->textureMegabytes() : 0);
    s["overdraw"] = round2(r ? r->overdraw() : 0);
    s["blended_fullscreen_layers"] = r ? r->blendedFullscreenLayers() : 0;
    s["draw_calls"] = r ? r->drawCalls() : 0;
    s["cpu_pixels_mb"] = round2(static_cast<double>(eng::Texture::totalCpuBytes()) / 1e6);
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The second field counts resident pages. A short read resets it, so the result is then 0
        // MB; 25000 pages of 4096 bytes give 102.4.
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

double peakResidentMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) * 1024 / 1e6;  // ru_maxrss is in KiB on Linux
}

eng::Json runBenchmark(eng::Engine& engine, eng::Window& window, eng::Renderer& renderer, int64_t frames,
                       std::chrono::steady_clock::time_point processStart) {
    using Clock = std::chrono::steady_clock;
    // Two frames are the least that leave one interval to time, as the first frame is kept out of
    // the list.
    frames = std::max<int64_t>(frames, 2);
    engine.frame(0);
    window.finish();
    double firstFrame = std::chrono::duration<double>(Clock::now() - processStart).count();
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    Clock::time_point runStart = Clock::now(), last = runStart;
    for (int64_t i = 1; i < frames && !engine.quitting(); ++i) {
        engine.frame(0);
        window.finish();
        Clock::time_point now = Clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    double seconds = std::chrono::duration<double>(last - runStart).count();
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) {
        if (sorted.empty()) return 0.0;
        // The index is cut down to a whole number and held below the size: of 599 times the median
        // is entry 299 and the 99th percentile entry 593, counted from 0.
        return sorted[std::min(sorted.size() - 1,
                               static_cast<size_t>(q * static_cast<double>(sorted.size())))];
    };
    eng::Json s = eng::Json::object();
    s["benchmark"] = engine.sceneName();
    // Adds the first frame back: 600 frames give 599 times.
    s["frames"] = static_cast<int64_t>(ms.size()) + 1;
    s["width"] = window.width();
    s["height"] = window.height();
    s["render_scale"] = round2(renderer.renderScale());
    s["fps"] = round2(seconds > 0 ? static_cast<double>(ms.size()) / seconds : 0);
    s["frame_ms_median"] = round2(at(0.5));
    s["frame_ms_p99"] = round2(at(0.99));
    s["first_frame_s"] = std::round(firstFrame * 1000) / 1000;
    addRenderFigures(s, &renderer);
    s["rss_mb"] = round2(residentMegabytes());
    // The kernel's high-water mark is sampled and may trail the current figure by a little.
    s["peak_rss_mb"] = round2(std::max(peakResidentMegabytes(), residentMegabytes()));
    return s;
}

}  // namespace app
