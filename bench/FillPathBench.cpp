// What one full-screen layer costs by the way it is drawn: a 1280 x 720 offscreen frame of a single quad
// over the whole screen, textured with a noisy picture, in each of the forms the renderer can give it.
// Run the same binary with LP_PERF=no_rast_linear beside a plain run to see which forms take the
// software rasteriser's fast path for simple textured quads (those slow down without it):
//   plain          the sprite shader, texture coordinates 0..1, drawn without blending
//   blended        the same with blending
//   nearest        the same as plain, sampled nearest (the quad is drawn 1:1 on whole pixels)
//   half           a picture of half the screen's size, magnified (a backdrop at zoom 0.5)
//   wrapped        texture coordinates 0.3..1.3 on a repeating picture
//   seamed         the same picture shown as two quads, each inside 0..1 (the wrap cut at the seam)
//   offset_uniform the backdrop shader: coordinates 0..1 plus a uniform offset of 0.3 in the fragment shader
//   blended_half   blended, 0..1, the half-size picture
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "OffscreenRig.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace {

enum Form { Plain, Blended, Nearest, Half, Wrapped, Seamed, OffsetUniform, BlendedHalf, kForms };
const char* kFormNames[] = {"plain",   "blended", "nearest",        "half",
                            "wrapped", "seamed",  "offset_uniform", "blended_half"};

std::shared_ptr<eng::Texture> noise(int w, int h, bool translucent) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t r = 12345;
    for (size_t i = 0; i < px.size(); i += 4) {
        r = r * 1664525u + 1013904223u;
        const auto n = static_cast<uint8_t>(r >> 28);
        px[i] = static_cast<uint8_t>(60 + n);
        px[i + 1] = static_cast<uint8_t>(110 + n);
        px[i + 2] = static_cast<uint8_t>(200 + n);
        px[i + 3] = translucent ? static_cast<uint8_t>(128 + n) : 255;
    }
    return eng::Texture::fromPixels(w, h, std::move(px));
}

/// Draws one form over the whole screen of its camera.
class FullScreenLayer : public eng::Component, public eng::Drawable {
public:
    Form form = Plain;
    std::shared_ptr<eng::Texture> texture;
    std::shared_ptr<eng::Material> material;

    void draw(eng::DrawList& list, const eng::Camera& cam) override {
        const float h = cam.orthographicSize, w = h * 16.0f / 9.0f;
        eng::DrawState st;
        st.mainTexture = texture.get();
        st.opaque = form != Blended && form != BlendedHalf;
        if (form == OffsetUniform) {
            st.shader = material->shader().get();
            st.material = material.get();
        }
        auto quad = [&](float x0, float x1, eng::Vec4 uv) {
            eng::Vertex v[4];
            eng::DrawList::corners(eng::Mat4{}, {x0, -h, x1 - x0, 2 * h}, uv, {1, 1, 1, 1}, v);
            list.addQuad(st, v);
        };
        if (form == Wrapped) {
            quad(-w, w, {0.3f, 0, 1.3f, 1});
        } else if (form == Seamed) {
            const float seam = -w + 2 * w * 0.7f;
            quad(-w, seam, {0.3f, 0, 1, 1});
            quad(seam, w, {0, 0, 0.3f, 1});
        } else {
            quad(-w, w, {0, 0, 1, 1});
        }
    }
};

void BM_FillPath(benchmark::State& state) {
    const auto form = static_cast<Form>(state.range(0));
    bench::OffscreenRig rig;
    if (!rig.open(state, "dr_bench_fill", 1280, 720)) return;
    eng::Engine& e = *rig.engine;
    eng::Window& window = *rig.window;
    eng::Renderer& renderer = *rig.renderer;
    auto* camNode = e.scene().createNode("Main Camera");
    camNode->setTag("MainCamera");
    camNode->setPosition({0, 0, -10});
    auto* cam = camNode->addComponent<eng::Camera>();
    cam->orthographicSize = 3.6f;
    auto* layer = e.scene().createNode("layer")->addComponent<FullScreenLayer>();
    layer->form = form;
    const bool half = form == Half || form == BlendedHalf;
    layer->texture = noise(half ? 640 : 1280, half ? 360 : 720, form == Blended || form == BlendedHalf);
    if (form == Wrapped || form == Seamed) layer->texture->setWrapMode(eng::WrapMode::RepeatX);
    if (form == Nearest) layer->texture->setFilter(false);
    if (form == OffsetUniform) {
        layer->material = eng::Material::create(e.assets().load<eng::Shader>("Shaders/Backdrop"));
        layer->material->setTexture("_Texture2D", layer->texture);
        layer->material->setVector("_Vector2", {0.3f, 0, 0, 0});
        layer->texture->setWrapMode(eng::WrapMode::RepeatX);
    }
    for (int i = 0; i < 3; ++i) e.frame(0);
    window.finish();
    for (auto _ : state) {
        e.frame(0);
        window.finish();
    }
    state.SetLabel(kFormNames[form]);
    state.counters["draw_calls"] = renderer.drawCalls();
}
BENCHMARK(BM_FillPath)
    ->ArgName("form")
    ->DenseRange(0, kForms - 1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->MeasureProcessCPUTime();

}  // namespace
