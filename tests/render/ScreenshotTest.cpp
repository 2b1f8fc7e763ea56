// Renders small scenes offscreen (SDL_VIDEODRIVER=offscreen) and checks pixel colours at chosen points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "OffscreenShot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "level/TerrainCurve.h"

namespace {

using eng::Color;
using eng::Vec2;
using eng::Vec3;
using test::Px;

using Shot = test::OffscreenShot;

eng::SpriteRenderer* solidSprite(eng::Scene& s, const char* name, Vec3 pos, Color c, float units) {
    auto* n = s.createNode(name);
    n->setPosition(pos);
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprite::create(eng::Texture::solid(8, 8, c), {0.5f, 0.5f}, 8 / units);
    return r;
}

TEST_F(Shot, SpritesDrawInSortingOrderOverTheBackground) {
    auto* red = solidSprite(e.scene(), "red", {-1, 0, 0}, {1, 0, 0, 1}, 1);
    solidSprite(e.scene(), "green", {-0.5f, 0, 0}, {0, 1, 0, 1}, 1);
    red->sortingLayer = 1;  // drawn after green although created first
    render();
    EXPECT_TRUE(isSky(at({1.5f, 1.5f, 0})));
    EXPECT_EQ(at({-1.2f, 0, 0}), (Px{255, 0, 0, 255}));
    EXPECT_EQ(at({-0.7f, 0, 0}), (Px{255, 0, 0, 255}));  // the overlap shows red
    EXPECT_EQ(at({-0.2f, 0, 0}), (Px{0, 255, 0, 255}));
    red->sortingLayer = 0;
    red->node().setPosition({-1, 0, 1});  // same layer and order: the farther one first
    render();
    EXPECT_EQ(at({-0.7f, 0, 0}), (Px{0, 255, 0, 255}));
}

TEST_F(Shot, TerrainEdgeFollowsTheColliderCurve) {
    // A terrain piece (scale 4: block units are world units) whose collider points are the curve's samples.
    std::array<Vec2, 5> pts{{{-2, -1.0f}, {-1, -0.5f}, {0, 0.6f}, {1, -0.2f}, {2, -0.8f}}};
    auto* n = e.scene().createNode("terrain_0");
    n->setPosition({0, -0.5f, 0});
    n->setLocalScale({4, 4, 1});
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sharedMaterial = e.assets().load<eng::Material>("Materials/Terrain");
    ASSERT_TRUE(r->sharedMaterial);
    r->color = {0.9f, 0.5f, 0.1f, 1};
    eng::MaterialPropertyBlock block;
    const char* names[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
    for (size_t i = 0; i < 5; ++i) block.setVector(names[i], {pts[i].x, pts[i].y, 0, 0});
    block.setTexture("_Texture2DUp", eng::Texture::white());  // plain colours, whatever the art says
    block.setTexture("_Texture2DCenter", eng::Texture::white());
    block.setFloat("_texHeight", 0);
    block.setFloat("_Height", 0);
    r->setPropertyBlock(block);
    eng::log::Capture logs;
    render();
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.texts().empty() ? "" : logs.texts()[0]);

    const float px = 1.0f / 90;  // world units per pixel
    int checked = 0;
    for (size_t k = 0; k < 4; ++k)
        for (float t = 0; t <= 1.0f; t += 0.125f) {
            Vec2 s = terrain::segmentPoint(pts[k], pts[k + 1], t);
            // The collider point: a quarter of the block point in the piece's local space.
            Vec3 w = n->transformPoint({s.x * 0.25f, s.y * 0.25f, 0});
            if (std::abs(s.x) > 1.95f) continue;  // the piece's side edges
            Px below = at({w.x, w.y - 3 * px, 0}), above = at({w.x, w.y + 3 * px, 0});
            EXPECT_GT(below[0], 150) << "ground missing below x " << w.x;
            EXPECT_LT(below[2], 80) << "ground missing below x " << w.x;
            EXPECT_TRUE(isSky(above)) << "ground above the collider at x " << w.x;
            ++checked;
        }
    EXPECT_GT(checked, 25);
    EXPECT_TRUE(isSky(at({-1.9f, 1.5f, 0})));
    EXPECT_GT(at({0, -1.9f, 0})[0], 100);  // solid far below the edge
}

TEST_F(Shot, BackdropScrollsItsTextureAndThrottleFillsItsBar) {
    // Left half red, right half blue; repeat wrap.
    std::vector<uint8_t> px(16 * 4 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * 16 + x) * 4)];
            p[0] = x < 8 ? 255 : 0;
            p[2] = x < 8 ? 0 : 255;
            p[3] = 255;
        }
    auto tex = eng::Texture::fromPixels(16, 4, px);
    tex->setWrapMode(eng::WrapMode::Repeat);
    tex->setFilter(false);
    auto* back = solidSprite(e.scene(), "back", {-1, 1, 0}, {1, 1, 1, 1}, 1);
    back->sharedMaterial = e.assets().load<eng::Material>("Materials/Backdrop");
    ASSERT_TRUE(back->sharedMaterial);
    back->material()->setTexture("_Texture2D", tex);
    back->material()->setVector("_Vector2", {0.5f, 0, 0, 0});
    auto* bar = solidSprite(e.scene(), "bar", {0, -1, 0}, {1, 1, 1, 1}, 1);
    bar->sprite = eng::Sprite::create(eng::Texture::solid(16, 4, {1, 1, 1, 1}), {0.5f, 0.5f}, 8);
    bar->sharedMaterial = e.assets().load<eng::Material>("Materials/Throttle");
    bar->material()->setFloat("_offset", 0.3f);  // half open
    render();
    EXPECT_EQ(at({-1.25f, 1, 0})[2], 255);  // scrolled by half: the blue half now on the left
    EXPECT_EQ(at({-0.75f, 1, 0})[0], 255);
    EXPECT_EQ(at({-0.5f, -1, 0})[0], 255);  // the filled left part
    Px empty = at({0.5f, -1, 0});
    EXPECT_LT(empty[0], 200);  // the empty track is dimmed
    EXPECT_FALSE(isSky(empty));
}

TEST_F(Shot, CanvasLabelAndButtonLandWhereTheyAreHit) {
    auto* canvasNode = e.scene().createNode("Canvas");
    canvasNode->addComponent<eng::Canvas>();
    auto* label = e.scene().createNode("message", canvasNode);
    auto* lrt = label->addComponent<eng::RectTransform>();
    lrt->anchorMin = lrt->anchorMax = {0.25f, 0.75f};
    lrt->sizeDelta = {600, 300};
    auto* text = label->addComponent<eng::Text>();
    text->text = "倒地";
    text->fontSize = 200;
    text->color = {1, 1, 0, 1};
    auto* button = e.scene().createNode("button", canvasNode);
    auto* brt = button->addComponent<eng::RectTransform>();
    brt->anchorMin = brt->anchorMax = {0.75f, 0.25f};
    brt->sizeDelta = {400, 200};
    auto* img = button->addComponent<eng::Image>();
    img->color = {0, 1, 0, 1};
    auto* b = button->addComponent<eng::Button>();
    int clicks = 0;
    b->clickListeners.push_back([&] { ++clicks; });
    render();

    // The label's rect (600 x 300 reference units = 200 x 100 px around (160, 270)) holds yellow strokes.
    int yellow = 0, outside = 0;
    for (int y = 220; y < 320; ++y)
        for (int x = 60; x < 260; ++x) {
            Px p = window->capturedPixel(x, y);
            if (p[0] > 200 && p[1] > 200 && p[2] < 80) ++yellow;
        }
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 300; ++x) outside += isSky(window->capturedPixel(x, y)) ? 0 : 1;
    EXPECT_GT(yellow, 1500);
    EXPECT_EQ(outside, 0);

    // The button: 400 x 200 units = 133 x 67 px around (480, 90); drawn green and hit there.
    EXPECT_EQ(window->capturedPixel(480, 90), (Px{0, 255, 0, 255}));
    EXPECT_EQ(ui->hitTest(e.scene(), {480, 90}), b);
    EXPECT_EQ(ui->hitTest(e.scene(), {480, 140}), nullptr);
    ui->push({7, eng::PointerEvent::Phase::Down, {470, 80}});
    ui->push({7, eng::PointerEvent::Phase::Up, {490, 100}});
    render();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
