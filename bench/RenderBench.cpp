// A full 1920 x 1080 offscreen frame: 300 sprites, nine terrain pieces and a HUD of 30 widgets and 10 labels;
// the Particles variant adds 500 live particles (smoke puffs and leaves of four pictures).
// The budget is 8.33 ms per frame (120 frames per second). Each reports the renderer's figures of its last
// frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "OffscreenRig.h"
#include "engine/core/Engine.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

// Every position, picture and order below comes from a loop index and nothing is random, so
// repeated runs lay out the same frame and their times can be compared.
void buildScene(eng::Engine& e) {
    auto& s = e.scene();
    auto* camNode = s.createNode("Main Camera");
    camNode->setTag("MainCamera");
    camNode->setPosition({0, 1, -10});
    camNode->addComponent<eng::Camera>()->orthographicSize = 5.5f;

    const char* pictures[] = {"Prefabs/texture/items/prop500", "Prefabs/texture/items/prop100",
                              "Prefabs/texture/fx/leaf_01", "Prefabs/texture/items/barrel"};
    // Stands in for a picture that does not load, so all 300 sprites have something to draw.
    auto fallback =
        eng::Sprite::create(eng::Texture::solid(64, 64, {0.8f, 0.3f, 0.2f, 1}), {0.5f, 0.5f}, 100);
    for (int i = 0; i < 300; ++i) {
        auto* n = s.createNode("sprite" + std::to_string(i));
        // Thirty columns by ten rows. The division i / 30 is on integers and gives the row: sprite
        // 299 is column 29, row 9, at x 9.64 and y 3.7.
        n->setPosition(
            {-9.5f + static_cast<float>(i % 30) * 0.66f, -3.5f + static_cast<float>(i / 30) * 0.8f, 0});
        auto* r = n->addComponent<eng::SpriteRenderer>();
        // Pictures cycle by 4 and orders by 3, so the pairs repeat only after 12 sprites and each
        // picture turns up in all three orders: sprites 0, 4 and 8 share a picture but have orders
        // 0, 1 and 2.
        r->sprite = e.assets().load<eng::Sprite>(pictures[i % 4]);
        if (!r->sprite) r->sprite = fallback;
        r->orderInLayer = i % 3;
    }
    auto terrain = e.assets().load<eng::Material>("Materials/Terrain");
    for (int i = 0; i < 9; ++i) {
        auto* n = s.createNode("terrain_" + std::to_string(i));
        // Centres run from -16 to 16, and the step of 4 equals the scale set below.
        n->setPosition({-16.0f + 4.0f * static_cast<float>(i), -2, 0});
        n->setLocalScale({4, 4, 1});
        auto* r = n->addComponent<eng::SpriteRenderer>();
        // The nine pieces share one material; what differs between them goes into the property
        // block.
        r->sharedMaterial = terrain;
        eng::MaterialPropertyBlock b;
        const char* names[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
        // Five points with x from -2 to 2 and heights cycling through 0, 0.4 and 0.8. Piece 1 gets
        // 0.4, 0.8, 0, 0.4, 0.8; the pattern repeats every third piece.
        for (int k = 0; k < 5; ++k)
            b.setVector(names[k], {static_cast<float>(k - 2), 0.4f * static_cast<float>((i + k) % 3), 0, 0});
        r->setPropertyBlock(b);
    }
    auto* canvas = s.createNode("Canvas");
    canvas->addComponent<eng::Canvas>();
    auto ui = e.assets().load<eng::Sprite>("UI/hud/rpmDial");
    for (int i = 0; i < 30; ++i) {
        auto* n = s.createNode("widget" + std::to_string(i), canvas);
        auto* rt = n->addComponent<eng::RectTransform>();
        // Ten columns by three rows: widget 29 lands at 810, -130. Steps of 190 and 160 against a
        // size of 160 x 140 leave gaps, so widgets do not overlap one another.
        rt->anchoredPosition = {-900.0f + static_cast<float>(i % 10) * 190,
                                -450.0f + static_cast<float>(i / 10) * 160};
        rt->sizeDelta = {160, 140};
        n->addComponent<eng::Image>()->sprite = ui;
    }
    for (int i = 0; i < 10; ++i) {
        auto* n = s.createNode("label" + std::to_string(i), canvas);
        auto* rt = n->addComponent<eng::RectTransform>();
        // The step equals the label's width, so the ten labels stand edge to edge from -800 to
        // 820.
        rt->anchoredPosition = {-800.0f + static_cast<float>(i) * 180, 450};
        rt->sizeDelta = {180, 80};
        n->addComponent<eng::Text>()->text = i % 2 ? "金币:550" : "时间:14:59";
    }
}

void addParticles(eng::Engine& e) {
    auto& s = e.scene();
    auto still = [](eng::ParticleSystem& ps, float size) {
        ps.stop();  // it started when it was added: only the particles emitted below are drawn
        ps.shape = eng::ParticleShape::Box;
        ps.boxSize = {18, 9, 0};
        ps.startSpeed = eng::MinMax::between(0.05f, 0.2f);
        // A lifetime this long outlasts the run, so the 400 puffs and 100 leaves stay alive and
        // the last frame carries the same load as the first.
        ps.startLifetime = eng::MinMax::constant(1e6f);
        ps.startSize = eng::MinMax::between(size, size * 2);
        ps.startRotation = eng::MinMax::between(0, 360);
        ps.startColor = eng::MinMaxColor::constant({1, 1, 1, 0.8f});
    };
    auto* smokeNode = s.createNode("smoke");
    smokeNode->setPosition({0, 1, 0});
    auto* smoke = smokeNode->addComponent<eng::ParticleSystem>();
    still(*smoke, 0.3f);
    smoke->sprite = e.assets().load<eng::Sprite>("Prefabs/texture/fx/smoke");
    smoke->sortingLayer = 5;
    smoke->emit(400);
    auto* leavesNode = s.createNode("leaves");
    leavesNode->setPosition({0, 1, 0});
    auto* leaves = leavesNode->addComponent<eng::ParticleSystem>();
    still(*leaves, 0.2f);
    leaves->textureSheetMode = eng::SheetMode::Sprites;
    leaves->sortingLayer = 12;
    const char* names[] = {"Prefabs/texture/fx/leaf_01", "Prefabs/texture/fx/leaf_02",
                           "Prefabs/texture/fx/leaf_03", "Prefabs/texture/fx/leaf_04"};
    // The four slots are filled before emit, so the leaves have their pictures from the start.
    for (int k = 0; k < 4; ++k) leaves->setSprite(k, e.assets().load<eng::Sprite>(names[k]));
    leaves->emit(100);
}

void BM_RenderFrame(benchmark::State& state) {
    const bool particles = state.range(0) != 0;
    bench::OffscreenRig rig;
    // open has already marked the benchmark as skipped, so returning is enough.
    if (!rig.open(state, "dr_bench_render", 1920, 1080)) return;
    eng::Engine& e = *rig.engine;
    eng::Window& window = *rig.window;
    eng::Renderer& renderer = *rig.renderer;
    e.addModule(std::make_unique<eng::UiModule>(&window));
    buildScene(e);
    if (particles) addParticles(e);
    for (int i = 0; i < 3; ++i) e.frame(0);  // uploads and text pictures
    // Ends the warm-up the way each timed iteration ends, so the first measured frame starts from
    // the same point as the later ones.
    window.finish();
    for (auto _ : state) {
        e.frame(0);
        window.finish();
    }
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["quads"] = renderer.quads();
    state.counters["overdraw"] = renderer.overdraw();
    state.counters["blended_fullscreen_layers"] = renderer.blendedFullscreenLayers();
    state.counters["texture_mb"] = renderer.textureMegabytes();
    state.counters["budget_ms"] = 8.33;
    // Read back from the window instead of repeating the 1920 asked for.
    state.counters["width"] = window.width();
}
// Registers two runs, without and with particles, each timed for at least two seconds.
BENCHMARK(BM_RenderFrame)->ArgName("particles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The Gallery page that looks like a run and the menu page, at 1280 x 720 and 1920 x 1080, with the layers
// drawn whole (crop:0, as every quad was drawn before) and cut to what shows (crop:1): the ratio of the two
// is the saving.
void BM_RenderScene(benchmark::State& state) {
    const char* scenes[] = {"Gallery", "GalleryMenu"};
    const char* scene = scenes[state.range(0)];
    const int height = static_cast<int>(state.range(2));
    bench::OffscreenRig rig;
    // Multiplying before dividing keeps the integer width exact: 720 * 16 / 9 is 1280 and 1080 *
    // 16 / 9 is 1920, whereas 16 / 9 on its own would be 1.
    if (!rig.open(state, "dr_bench_render", height * 16 / 9, height)) return;
    eng::Engine& e = *rig.engine;
    eng::Window& window = *rig.window;
    eng::Renderer& renderer = *rig.renderer;
    e.addModule(std::make_unique<eng::UiModule>(&window));
    if (!e.loadScene(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    // Set before the warm-up frames, so that they already draw in the mode being measured.
    renderer.setCropping(state.range(1) != 0);
    for (int i = 0; i < 3; ++i) e.frame(0);
    window.finish();
    for (auto _ : state) {
        e.frame(0);
        window.finish();
    }
    // The arguments show the scene only as 0 or 1; the label puts its name in the report.
    state.SetLabel(scene);
    state.counters["draw_calls"] = renderer.drawCalls();
    state.counters["overdraw"] = renderer.overdraw();
    state.counters["blended_fullscreen_layers"] = renderer.blendedFullscreenLayers();
    state.counters["texture_mb"] = renderer.textureMegabytes();
}
// The product gives eight runs. The order of the lists must match the indexes read above: range(0)
// is the scene, range(1) the crop switch and range(2) the height.
BENCHMARK(BM_RenderScene)
    ->ArgNames({"scene", "crop", "height"})
    ->ArgsProduct({{0, 1}, {0, 1}, {720, 1080}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
