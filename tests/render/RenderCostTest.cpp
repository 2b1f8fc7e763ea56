// What a frame costs the GPU: the renderer's figures on known quads, the cutting of layers (the same picture
// as drawing every quad whole), textures that keep no pixels once uploaded, and the render scale.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

#include "OffscreenShot.h"
#include "TestSupport.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using eng::Color;
using eng::Vec3;
using Shot = test::OffscreenShot;

constexpr double kScreenPx = 640.0 * 360.0;

/// A w × h texture whose pixel (x, y from the top) is fn(x, y).
std::shared_ptr<eng::Texture> painted(int w, int h, const std::function<Color(int, int)>& fn) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color c = fn(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            p[0] = static_cast<uint8_t>(std::lround(c.x * 255));
            p[1] = static_cast<uint8_t>(std::lround(c.y * 255));
            p[2] = static_cast<uint8_t>(std::lround(c.z * 255));
            p[3] = static_cast<uint8_t>(std::lround(c.w * 255));
        }
    return eng::Texture::fromPixels(w, h, std::move(px));
}

/// A sprite of the texture `units` world units high at pos.
eng::SpriteRenderer* layer(eng::Scene& s, std::shared_ptr<eng::Texture> tex, Vec3 pos, float widthUnits,
                           int sortingLayer) {
    auto* n = s.createNode("layer" + std::to_string(sortingLayer));
    n->setPosition(pos);
    auto* r = n->addComponent<eng::SpriteRenderer>();
    float ppu = static_cast<float>(tex->width()) / widthUnits;
    r->sprite = eng::Sprite::create(std::move(tex), {0.5f, 0.5f}, ppu);
    r->sortingLayer = sortingLayer;
    return r;
}

// The camera shows 4 units of height at 90 px per unit: 640 x 360 px, 7.11 x 4 units.
TEST_F(Shot, FiguresOfAKnownSetOfQuads) {
    struct Quad {
        Color color;
        Vec3 pos;
        float units;
        int sortingLayer;
    };
    struct Case {
        const char* name;
        std::vector<Quad> quads;
        double overdraw;
        int blendedFullscreen;
        int drawCalls;
    };
    const Color opaque{1, 0, 0, 1}, half{0, 1, 0, 0.5f};
    const Case cases[] = {
        // 180 x 180 px, 90 x 90 px and half of 180 x 180 px past the right edge.
        {"three small quads",
         {{opaque, {0, 0, 0}, 2, 0}, {half, {-2, 0, 0}, 1, 1}, {opaque, {640 / 180.0f, 0, 0}, 2, 2}},
         (180.0 * 180 + 90 * 90 + 90 * 180) / kScreenPx,
         0,
         3},
        {"a blended layer over an opaque one",
         {{opaque, {0, 0, 0}, 8, 0}, {half, {0, 0, 0}, 8, 1}},
         2.0,
         1,
         2},
        // The opaque layer on top hides the blended one below it, which is then not drawn at all.
        {"an opaque layer over a blended one",
         {{half, {0, 0, 0}, 8, 0}, {opaque, {0, 0, 0}, 8, 1}},
         1.0,
         0,
         1},
        {"a quad off the screen", {{opaque, {20, 0, 0}, 2, 0}}, 0.0, 0, 0},
    };
    std::vector<eng::Node*> made;
    auto show = [&](const std::vector<Quad>& quads) {
        for (eng::Node* n : made) e.scene().destroyImmediate(n);
        made.clear();
        // Square textures: 8 units wide is 8 x 8 units, more than the screen in both directions.
        for (const Quad& q : quads)
            made.push_back(
                &layer(e.scene(), eng::Texture::solid(8, 8, q.color), q.pos, q.units, q.sortingLayer)
                     ->node());
        render();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(c.quads);
        EXPECT_NEAR(renderer->overdraw(), c.overdraw, 0.01);
        EXPECT_EQ(renderer->blendedFullscreenLayers(), c.blendedFullscreen);
        EXPECT_EQ(renderer->drawCalls(), c.drawCalls);
        EXPECT_EQ(renderer->quads(), c.drawCalls);
    }
    // Without cutting every quad is drawn whole and blended, hidden or not.
    renderer->setCropping(false);
    show(cases[2].quads);
    EXPECT_NEAR(renderer->overdraw(), 2.0, 0.01);
    EXPECT_EQ(renderer->blendedFullscreenLayers(), 2);
    EXPECT_EQ(renderer->drawCalls(), 2);
}

TEST_F(Shot, TextureMegabytesCountWhatIsOnTheGpu) {
    render();
    const double before = renderer->textureMegabytes();
    auto tex = eng::Texture::solid(512, 256, {1, 1, 1, 1});
    layer(e.scene(), tex, {0, 0, 0}, 1, 0);
    EXPECT_FALSE(tex->resident());
    render();
    EXPECT_TRUE(tex->resident());
    EXPECT_NEAR(renderer->textureMegabytes() - before, 512.0 * 256 * 4 / 1e6, 1e-6);
}

/// The backdrop stack of a run, in small: an opaque sky, hills (clear at the top, soft in the middle, opaque
/// at the bottom) scrolled in both directions by a backdrop material, a mostly transparent foreground tinted
/// half transparent, a sprite with nearest sampling, and a canvas with a framed HUD picture.
class LayerCutting : public Shot {
protected:
    void build() {
        auto sky = painted(64, 32, [](int x, int y) {
            return Color{0.3f + 0.02f * static_cast<float>(y), 0.5f, 0.9f - 0.01f * static_cast<float>(x), 1};
        });
        sky->setWrapMode(eng::WrapMode::Repeat);
        layer(e.scene(), sky, {0, 0, 0}, 8, -40);

        hills = painted(64, 32, [](int x, int y) {
            float ridge = 10 + 4 * std::sin(static_cast<float>(x) * 0.3f);
            if (static_cast<float>(y) < ridge) return Color{0, 0, 0, 0};
            if (static_cast<float>(y) < ridge + 6) return Color{0.4f, 0.7f, 0.4f, 0.6f};
            return Color{0.3f, 0.6f, 0.3f, 1};
        });
        hills->setWrapMode(eng::WrapMode::Repeat);
        auto* h = layer(e.scene(), hills, {0, 0, 0}, 8, -30);
        backdrop = eng::Material::create(e.assets().load<eng::Shader>("Shaders/Backdrop"));
        ASSERT_TRUE(backdrop->shader());
        backdrop->setTexture("_Texture2D", hills);
        h->sharedMaterial = backdrop;

        auto fore = painted(64, 32, [](int x, int y) {
            return y > 26 && (x / 4) % 2 ? Color{0.5f, 0.3f, 0.1f, 1} : Color{0, 0, 0, 0};
        });
        auto* f = layer(e.scene(), fore, {0, 0, 0}, 8, -10);
        f->color = {1, 1, 1, 0.7f};

        auto pixel = painted(8, 8, [](int x, int y) {
            return (x + y) % 3 ? Color{1, 1, 0, 1} : Color{0, 0, 0, 0};
        });
        pixel->setFilter(false);
        layer(e.scene(), pixel, {1.3f, 0.4f, 0}, 2.5f, 5);

        auto* canvasNode = e.scene().createNode("Canvas");
        canvasNode->addComponent<eng::Canvas>();
        auto* img = e.scene().createNode("frame", canvasNode);
        auto* rt = img->addComponent<eng::RectTransform>();
        rt->anchoredPosition = {-300, 120};
        rt->sizeDelta = {700, 500};
        auto framed = painted(40, 30, [](int x, int y) {
            bool inside = x > 6 && x < 33 && y > 5 && y < 24;
            return inside ? Color{0.1f, 0.15f, 0.2f, 0.9f} : Color{0, 0, 0, 0};
        });
        img->addComponent<eng::Image>()->sprite = eng::Sprite::create(framed, {0.5f, 0.5f}, 1);
    }
    std::vector<uint8_t> picture(bool cropping) {
        renderer->setCropping(cropping);
        render();
        return window->captured();
    }
    std::shared_ptr<eng::Material> backdrop;
    std::shared_ptr<eng::Texture> hills;
};

TEST_F(LayerCutting, CutLayersGiveTheSamePictureAsWholeOnes) {
    build();
    const eng::Vec4 scrolls[] = {
        {0, 0, 0, 0}, {0.37f, 0.13f, 0, 0}, {-1.21f, 0.5f, 0, 0}, {0.05f, -0.31f, 0, 0}};
    // Tiled both ways, and sideways only (rows past the edges repeat the edge row).
    for (eng::WrapMode wrap : {eng::WrapMode::Repeat, eng::WrapMode::RepeatX})
        for (eng::Vec4 scroll : scrolls) {
            SCOPED_TRACE(scroll.y);
            SCOPED_TRACE(static_cast<int>(wrap));
            hills->setWrapMode(wrap);
            backdrop->setVector("_Vector2", scroll);
            std::vector<uint8_t> whole = picture(false);
            const double wholeOverdraw = renderer->overdraw();
            EXPECT_GE(renderer->blendedFullscreenLayers(), 3);
            std::vector<uint8_t> cut = picture(true);
            ASSERT_EQ(cut.size(), whole.size());
            size_t differ = 0;
            for (size_t i = 0; i < cut.size(); ++i) differ += cut[i] != whole[i];
            EXPECT_EQ(differ, 0u);
            EXPECT_LT(renderer->overdraw(), wholeOverdraw - 1.0);
            EXPECT_LE(renderer->blendedFullscreenLayers(), 1);
        }
}

TEST_F(Shot, AHillLayerIsDrawnOpaqueBelowItsRidgeAndNotAboveItsTops) {
    // A sky, and over it a backdrop of hills repeating sideways: a plain on the left half of each turn
    // (solid up to row 24 of 32), a hill on the right (solid up to row 8), a soft rim above the ground.
    // Every row is partly clear, so only the columns tell where the layer is solid or clear.
    auto sky = painted(64, 32, [](int x, int y) {
        return Color{0.3f + 0.02f * static_cast<float>(y), 0.5f, 0.9f - 0.01f * static_cast<float>(x), 1};
    });
    layer(e.scene(), sky, {0, 0, 0}, 8, -40);
    auto hills = painted(64, 32, [](int x, int y) {
        const int top = x < 32 ? 24 : 8;  // rows from the top
        if (y < top - 2) return Color{0, 0, 0, 0};
        if (y < top) return Color{0.4f, 0.7f, 0.4f, 0.5f};
        return Color{0.3f, 0.6f - 0.01f * static_cast<float>(y), 0.3f, 1};
    });
    hills->setWrapMode(eng::WrapMode::RepeatX);
    auto* h = layer(e.scene(), hills, {0, 0, 0}, 8, -30);
    auto backdrop = eng::Material::create(e.assets().load<eng::Shader>("Shaders/Backdrop"));
    ASSERT_TRUE(backdrop->shader());
    backdrop->setTexture("_Texture2D", hills);
    h->sharedMaterial = backdrop;
    for (float scroll : {0.0f, 0.37f, -0.81f}) {
        SCOPED_TRACE(scroll);
        backdrop->setVector("_Vector2", {scroll, 0, 0, 0});
        renderer->setCropping(false);
        render();
        std::vector<uint8_t> whole = window->captured();
        renderer->setCropping(true);
        render();
        std::vector<uint8_t> cut = window->captured();
        ASSERT_EQ(cut.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < cut.size(); ++i) differ += cut[i] != whole[i];
        EXPECT_EQ(differ, 0u);
        // The layer covers the screen's width once (8 of its 7.1 units) and its height: without the columns
        // it would be drawn whole over the whole sky (overdraw 2). Leaving out its clear half above the plain
        // and the sky under its solid parts, about a quarter of the screen is drawn twice.
        EXPECT_LT(renderer->overdraw(), 1.45);
    }
}

TEST_F(Shot, SpritesAreCutToTheColumnsTheirPictureShows) {
    // Two trees, a round crown on a thin trunk: one a plain sprite turned a little, one drawn by the
    // swaying tree shader (held still), flipped.
    auto tree = painted(48, 96, [](int x, int y) {
        const float dx = static_cast<float>(x) - 23.5f, dy = static_cast<float>(y) - 30;
        if (dx * dx + dy * dy < 400) return Color{0.2f, 0.6f + 0.004f * static_cast<float>(y), 0.2f, 1};
        if (dx * dx + dy * dy < 480) return Color{0.1f, 0.3f, 0.1f, 0.5f};  // a soft rim
        if (y > 45 && std::abs(dx) < 3) return Color{0.5f, 0.3f, 0.1f, 1};
        return Color{0, 0, 0, 0};
    });
    auto* t1 = layer(e.scene(), tree, {-1.4f, -0.2f, 0}, 1.2f, 6);
    t1->node().setLocalEulerAngles({0, 0, 7});
    auto* t2 = layer(e.scene(), tree, {2.2f, 0.1f, 0}, 1.5f, 7);
    t2->sharedMaterial = e.assets().load<eng::Material>("Materials/TreeSway");
    ASSERT_TRUE(t2->sharedMaterial);
    t2->material()->setTexture("_Texture2D", tree);
    t2->material()->setFloat("_strength", 0);
    t2->flipX = true;
    renderer->setCropping(false);
    render();
    std::vector<uint8_t> whole = window->captured();
    const double wholeOverdraw = renderer->overdraw();
    renderer->setCropping(true);
    render();
    std::vector<uint8_t> cut = window->captured();
    ASSERT_EQ(cut.size(), whole.size());
    // The same picture; where a pixel's texture coordinates come out of other triangles, a channel may round
    // the other way.
    int worst = 0;
    for (size_t i = 0; i < cut.size(); ++i) worst = std::max(worst, std::abs(cut[i] - whole[i]));
    EXPECT_LE(worst, 2);
    // Each crown fills about 0.6 of its band of rows, the trunk a tenth of its: the trees cost about half.
    EXPECT_LT(renderer->overdraw(), wholeOverdraw * 0.7);
    EXPECT_GT(renderer->quads(), 2);
}

TEST_F(LayerCutting, TerrainGroundHidesTheLayersBehindItAndTheBladesAreTheTop) {
    build();
    // Three pieces side by side across the screen (scale 4: block units are world units), their edges
    // between -0.9 and -0.2: the rows under -1.15 (0.25 under the lowest point) are solid ground.
    const float heights[3][5] = {
        {0.1f, 0.3f, -0.2f, 0.0f, 0.1f}, {0.1f, -0.4f, 0.2f, 0.3f, 0.0f}, {0.0f, 0.2f, 0.3f, -0.1f, 0.1f}};
    std::vector<eng::SpriteRenderer*> pieces;
    for (int k = 0; k < 3; ++k) {
        auto* n = e.scene().createNode("terrain_" + std::to_string(k));
        n->setPosition({-4.0f + 4.0f * static_cast<float>(k), -0.5f, 0});
        n->setLocalScale({4, 4, 1});
        auto* r = n->addComponent<eng::SpriteRenderer>();
        r->sharedMaterial = e.assets().load<eng::Material>("Materials/Terrain");
        ASSERT_TRUE(r->sharedMaterial);
        r->color = {0.6f, 0.4f, 0.2f, 1};
        pieces.push_back(r);
    }
    auto setGround = [&](const std::shared_ptr<eng::Texture>& ground) {
        for (size_t k = 0; k < pieces.size(); ++k) {
            eng::MaterialPropertyBlock block;
            const char* names[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
            for (size_t i = 0; i < 5; ++i)
                block.setVector(names[i], {static_cast<float>(i) - 2, heights[k][i], 0, 0});
            block.setTexture("_Texture2DUp", eng::Texture::white());
            block.setTexture("_Texture2DCenter", ground);
            block.setFloat("_texHeight", 0.1f);
            block.setFloat("_Height", 0.1f);
            pieces[k]->setPropertyBlock(block);
        }
    };
    setGround(eng::Texture::white());
    backdrop->setVector("_Vector2", {0.2f, -0.1f, 0, 0});
    picture(true);  // the ground texture's pixels are first seen here
    std::vector<uint8_t> whole = picture(false);
    const double wholeOverdraw = renderer->overdraw();
    std::vector<uint8_t> cut = picture(true);
    ASSERT_EQ(cut.size(), whole.size());
    size_t differ = 0;
    for (size_t i = 0; i < cut.size(); ++i) differ += cut[i] != whole[i];
    EXPECT_EQ(differ, 0u);
    EXPECT_LT(renderer->overdraw(), wholeOverdraw);
    // Ground with one texel not quite opaque hides nothing: the sky and the hills' opaque rows are drawn
    // under it, 0.85 of the 4 units of height each.
    const double hiding = renderer->overdraw();
    auto almost = painted(2, 2, [](int x, int y) { return Color{1, 1, 1, x + y == 2 ? 0.99f : 1.0f}; });
    setGround(almost);
    picture(true);
    picture(true);
    EXPECT_GT(renderer->overdraw() - hiding, 2 * 0.85 / 4 - 0.02);

    // Nothing is drawn more than the blades and a margin above the edge: a piece alone over an empty
    // screen costs its ground, the screen's width times the ground's mean depth, plus at most that band.
    for (eng::Node* n : {e.scene().find("layer-40"), e.scene().find("layer-30"), e.scene().find("layer-10"),
                         e.scene().find("layer5"), e.scene().find("Canvas")})
        e.scene().destroyImmediate(n);
    e.scene().destroyImmediate(&pieces[0]->node());
    e.scene().destroyImmediate(&pieces[2]->node());
    render();
    // The middle piece spans x -2..2 (4 of the 7.11 units); its edge averages about -0.5 + 0.04.
    const double ground = 4.0 * (2 - 0.46) / (7.11 * 4), band = 4.0 * (0.1 + 0.1 + 0.2) / (7.11 * 4);
    EXPECT_GT(renderer->overdraw(), ground - 0.02);
    EXPECT_LT(renderer->overdraw(), ground + band);
}

TEST_F(Shot, ATurnedOpaqueGroundHidesOnlyWhatItCovers) {
    // An opaque backdrop across the screen and, in front of it, one wide piece of solid ground: square on
    // the screen it hides the backdrop's rows under it; turned, its bounding box reaches over backdrop it
    // does not cover, which must still be drawn.
    auto backdrop = painted(64, 32, [](int x, int y) {
        return Color{0.2f + 0.02f * static_cast<float>(y), 0.6f, 0.9f - 0.01f * static_cast<float>(x), 1};
    });
    layer(e.scene(), backdrop, {0, 0, 0}, 8, -40);
    auto* n = e.scene().createNode("terrain_0");
    n->setPosition({0, -0.6f, 0});
    n->setLocalScale({16, 4, 1});  // 16 units wide: wider than the screen, also when turned
    auto* piece = n->addComponent<eng::SpriteRenderer>();
    piece->sharedMaterial = e.assets().load<eng::Material>("Materials/Terrain");
    ASSERT_TRUE(piece->sharedMaterial);
    piece->color = {0.6f, 0.4f, 0.2f, 1};
    eng::MaterialPropertyBlock block;
    const char* names[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
    for (size_t i = 0; i < 5; ++i) block.setVector(names[i], {static_cast<float>(i) - 2, 0, 0, 0});
    block.setTexture("_Texture2DUp", eng::Texture::white());
    block.setTexture("_Texture2DCenter", eng::Texture::white());
    block.setFloat("_Height", 0.1f);
    piece->setPropertyBlock(block);
    auto picture = [&](bool cropping) {
        renderer->setCropping(cropping);
        render();
        return window->captured();
    };
    picture(true);  // the ground texture's pixels are first seen here
    // A few degrees either way: its corners' box (or its left edge's rows) reaches above its edge on the
    // other side of the screen; further turned, its box covers what lies above most of it.
    for (float angle : {0.0f, 3.0f, -3.0f, 12.0f, -30.0f}) {
        SCOPED_TRACE(angle);
        n->setLocalEulerAngles({0, 0, angle});
        std::vector<uint8_t> whole = picture(false);
        const double wholeOverdraw = renderer->overdraw();
        std::vector<uint8_t> cut = picture(true);
        ASSERT_EQ(cut.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < cut.size(); ++i) differ += cut[i] != whole[i];
        EXPECT_EQ(differ, 0u);
        // Square on the screen, the ground's rows (below about -0.9 of the 2 units under the middle) leave
        // out the backdrop behind them.
        if (angle == 0) {
            EXPECT_LT(renderer->overdraw(), wholeOverdraw - 0.2);
        }
    }
}

TEST_F(Shot, TexturesFromFilesDecodeWhenFirstDrawnAndKeepNoPixels) {
    test::TempDir dir;
    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i] = rgba[i + 3] = 255;
    std::filesystem::create_directories(dir.path() / "Pictures");  // writePng makes no folders
    ASSERT_TRUE(eng::Window::writePng(dir.path() / "Pictures/red.png", 64, 32, rgba));
    eng::EngineConfig cfg = test::testConfig(dir.path() / "data");
    cfg.assetRoots = {dir.path()};
    eng::Engine headless(cfg);
    const size_t cpuBefore = eng::Texture::totalCpuBytes();
    auto tex = headless.assets().load<eng::Texture>("Pictures/red");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 64);
    EXPECT_EQ(tex->height(), 32);
    EXPECT_TRUE(tex->rowCover().empty());  // nothing decoded yet
    EXPECT_EQ(eng::Texture::totalCpuBytes(), cpuBefore);

    eng::Texture::makeResident({tex.get(), tex.get(), nullptr});
    EXPECT_TRUE(tex->resident());
    EXPECT_EQ(tex->residentBytes(), 64u * 32 * 4);
    ASSERT_EQ(tex->rowCover().size(), 32u);
    EXPECT_EQ(tex->rowCover()[0], eng::RowCover::Opaque);
    EXPECT_EQ(eng::Texture::totalCpuBytes(), cpuBefore);  // the driver has the pixels, we do not

    // Drawn, it is the picture in the file.
    layer(e.scene(), tex, {0, 0, 0}, 2, 0);
    render();
    EXPECT_EQ(at({0, 0, 0}), (test::Px{255, 0, 0, 255}));

    // A new GL context has none of the old one's textures: the picture comes back from its file.
    {
        eng::WindowConfig wc;
        wc.width = 64;
        wc.height = 64;
        wc.hidden = true;
        eng::Window other(wc);
        ASSERT_TRUE(other.ok());
        EXPECT_FALSE(tex->resident());
        eng::Texture::makeResident({tex.get()});
        EXPECT_TRUE(tex->resident());
        EXPECT_EQ(eng::Texture::totalCpuBytes(), cpuBefore);
    }
}

TEST_F(Shot, PicturesNothingDrawsGoBackToTheDriverAndReturnWhenDrawnAgain) {
    test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Pictures");
    std::vector<uint8_t> red(32 * 32 * 4, 0), blue(32 * 32 * 4, 0);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = red[i + 3] = blue[i + 2] = blue[i + 3] = 255;
    ASSERT_TRUE(eng::Window::writePng(dir.path() / "Pictures/red.png", 32, 32, red));
    ASSERT_TRUE(eng::Window::writePng(dir.path() / "Pictures/blue.png", 32, 32, blue));
    eng::Assets files({dir.path()});
    auto redTex = files.load<eng::Texture>("Pictures/red");
    auto blueTex = files.load<eng::Texture>("Pictures/blue");
    ASSERT_TRUE(redTex && blueTex);
    layer(e.scene(), redTex, {-1, 0, 0}, 1, 0);
    auto* b = layer(e.scene(), blueTex, {1, 0, 0}, 1, 0);
    auto made = eng::Texture::solid(8, 8, {0, 1, 0, 1});
    layer(e.scene(), made, {0, 1.5f, 0}, 1, 0);
    render();
    EXPECT_TRUE(redTex->resident() && blueTex->resident());

    b->setEnabled(false);  // the blue one is not drawn any more
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    render();
    EXPECT_EQ(eng::Texture::releaseIdle(0.05), 1u);
    EXPECT_TRUE(redTex->resident());
    EXPECT_FALSE(blueTex->resident());
    const double mb = renderer->textureMegabytes();

    b->setEnabled(true);  // drawn again: decoded from its file, the same picture
    render();
    EXPECT_TRUE(blueTex->resident());
    EXPECT_NEAR(renderer->textureMegabytes() - mb, 32.0 * 32 * 4 / 1e6, 1e-9);
    EXPECT_EQ(at({1, 0, 0}), (test::Px{0, 0, 255, 255}));
    EXPECT_EQ(at({-1, 0, 0}), (test::Px{255, 0, 0, 255}));
    // Pictures made in code have no file to come back from and stay.
    EXPECT_GE(eng::Texture::releaseIdle(0), 2u);
    EXPECT_FALSE(redTex->resident() || blueTex->resident());
    EXPECT_TRUE(made->resident());
    render();
    EXPECT_EQ(at({1, 0, 0}), (test::Px{0, 0, 255, 255}));
    EXPECT_EQ(at({0, 1.5f, 0}), (test::Px{0, 255, 0, 255}));
}

TEST_F(Shot, HeadlessRunsOfTheGalleryDecodeNoPixels) {
    test::TempDir dir;
    auto headless = test::makeEngine(dir);
    const size_t cpuBefore = eng::Texture::totalCpuBytes();
    ASSERT_TRUE(headless->loadScene("Gallery"));
    headless->run(5);
    EXPECT_LT(eng::Texture::totalCpuBytes() - cpuBefore, 4096u);
}

TEST_F(Shot, RenderScaleDrawsTheWorldSmallerAndTheCanvasSharp) {
    EXPECT_EQ((renderer->setRenderScale(0.2f), renderer->renderScale()), 0.5f);
    EXPECT_EQ((renderer->setRenderScale(3), renderer->renderScale()), 1.0f);
    EXPECT_EQ((renderer->setRenderScale(std::nanf("")), renderer->renderScale()), 1.0f);

    // A red world quad whose left edge is the middle of the screen, a white canvas rectangle whose left edge
    // is at x = 100 px.
    layer(e.scene(), eng::Texture::solid(8, 8, {1, 0, 0, 1}), {2, 0, 0}, 4, 0);
    auto* canvasNode = e.scene().createNode("Canvas");
    canvasNode->addComponent<eng::Canvas>();
    auto* img = e.scene().createNode("hud", canvasNode);
    auto* rt = img->addComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {100 * 3, 100 * 3};  // canvas units: 1920 x 1080 over 640 x 360 px
    rt->sizeDelta = {300, 300};
    img->addComponent<eng::Image>();

    auto edge = [&] {
        render();
        return std::pair{window->capturedPixel(319, 180), window->capturedPixel(99, 110)};
    };
    auto [worldFull, hudFull] = edge();
    EXPECT_TRUE(isSky(worldFull));
    EXPECT_TRUE(isSky(hudFull));
    EXPECT_EQ(window->capturedPixel(100, 110), (test::Px{255, 255, 255, 255}));
    const double fullMb = renderer->textureMegabytes();

    renderer->setRenderScale(0.75f);
    auto [worldSmaller, hudSmaller] = edge();
    EXPECT_FALSE(isSky(worldSmaller));  // the world's edge is softened by the scaling up
    EXPECT_GT(worldSmaller[0], 0);
    EXPECT_TRUE(isSky(hudSmaller));  // the canvas is still drawn at the screen's resolution
    renderer->setRenderScale(0.5f);
    auto [worldHalf, hudHalf] = edge();
    EXPECT_TRUE(isSky(worldHalf));  // at half size each pixel is copied to a 2 x 2 block: the edge stays put
    EXPECT_TRUE(isSky(hudHalf));
    EXPECT_EQ(window->capturedPixel(100, 110), (test::Px{255, 255, 255, 255}));
    EXPECT_NEAR(renderer->textureMegabytes() - fullMb, 320.0 * 180 * 4 / 1e6, 1e-6);  // the smaller picture

    // Canvases alone (a menu) are drawn as at full scale, with no smaller picture to fill and copy.
    e.scene().destroyImmediate(e.scene().find("layer0"));
    render();
    const int calls = renderer->drawCalls();
    const double overdraw = renderer->overdraw();
    const double canvasOnlyMb = renderer->textureMegabytes();
    renderer->setRenderScale(1);
    render();
    EXPECT_EQ(renderer->drawCalls(), calls);
    EXPECT_DOUBLE_EQ(renderer->overdraw(), overdraw);
    // Back at full scale the smaller picture is given back.
    EXPECT_NEAR(canvasOnlyMb - renderer->textureMegabytes(), 320.0 * 180 * 4 / 1e6, 1e-6);
}

}  // namespace
