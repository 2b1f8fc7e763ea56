// A canvas part drawn once into a picture (StaticGroup): the same picture as drawing its elements every
// frame, drawn again only when one of its still elements changes, with its live parts drawn every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "OffscreenShot.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/StaticGroup.h"
#include "engine/ui/Text.h"

namespace {

using eng::Color;
using Shot = test::OffscreenShot;

/// A round translucent-rimmed dial picture.
std::shared_ptr<eng::Texture> dial() {
    std::vector<uint8_t> px(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float d = std::hypot(static_cast<float>(x) - 31.5f, static_cast<float>(y) - 31.5f);
            uint8_t* p = &px[static_cast<size_t>((y * 64 + x) * 4)];
            p[0] = static_cast<uint8_t>(40 + 3 * x);
            p[1] = static_cast<uint8_t>(60 + 2 * y);
            p[2] = 90;
            p[3] = d < 26 ? 255 : d < 31 ? 140 : 0;
        }
    return eng::Texture::fromPixels(64, 64, std::move(px));
}

eng::Image* element(eng::Node* parent, const char* name, eng::Vec2 at, eng::Vec2 size,
                    std::shared_ptr<eng::Texture> t, eng::Scene& s) {
    auto* n = s.createNode(name, parent);
    auto* rt = n->addComponent<eng::RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    auto* img = n->addComponent<eng::Image>();
    if (t) img->sprite = eng::Sprite::create(std::move(t), {0.5f, 0.5f}, 1);
    return img;
}

class StaticGroupShot : public Shot {
protected:
    void SetUp() override {
        Shot::SetUp();
        auto* canvasNode = e.scene().createNode("Canvas");
        canvasNode->addComponent<eng::Canvas>();
        hud = e.scene().createNode("hud", canvasNode);
        auto* rt = hud->addComponent<eng::RectTransform>();
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->sizeDelta = {0, 0};
        face = element(hud, "face", {-500, 200}, {400, 400}, dial(), e.scene());
        face2 = element(hud, "face2", {300, 150}, {300, 300}, dial(), e.scene());
        needle = element(&face->node(), "needle", {0, 60}, {30, 160}, nullptr, e.scene());
        needle->color = {1, 0.3f, 0.1f, 1};
        auto* label = e.scene().createNode("label", hud);
        auto* lrt = label->addComponent<eng::RectTransform>();
        lrt->anchoredPosition = {0, -300};
        lrt->sizeDelta = {600, 100};
        text = label->addComponent<eng::Text>();
        text->text = "时间:39:55";
        text->outlineWidth = 2;
        group = hud->addComponent<eng::StaticGroup>();
        group->live = {eng::Ref<eng::Node>(&needle->node())};
    }
    std::vector<uint8_t> shot() {
        render();
        return window->captured();
    }
    static int worst(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t* differ) {
        int w = 0;
        *differ = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            const int d = std::abs(a[i] - b[i]);
            w = std::max(w, d);
            *differ += d > 0;
        }
        return w;
    }
    eng::Node* hud = nullptr;
    eng::Image *face = nullptr, *face2 = nullptr, *needle = nullptr;
    eng::Text* text = nullptr;
    eng::StaticGroup* group = nullptr;
};

TEST_F(StaticGroupShot, ThePictureIsTheElementsDrawnOneByOne) {
    // Over a world layer with a pattern, so that blending shows.
    auto* n = e.scene().createNode("world");
    auto* r = n->addComponent<eng::SpriteRenderer>();
    std::vector<uint8_t> px(16 * 16 * 4);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint8_t>(i * 37 % 256) | (i % 4 == 3 ? 255 : 0);
    r->sprite = eng::Sprite::create(eng::Texture::fromPixels(16, 16, std::move(px)), {0.5f, 0.5f}, 2);
    shot();  // this frame draws the picture, and the picture to the screen
    const std::vector<uint8_t> baked = shot();
    const double overdraw = renderer->overdraw();
    EXPECT_EQ(group->bakes(), 1);
    group->setEnabled(false);
    const std::vector<uint8_t> oneByOne = shot();
    size_t differ = 0;
    EXPECT_LE(worst(baked, oneByOne, &differ), 1);  // the picture's colours are rounded once more
    EXPECT_LT(differ, baked.size() / 500);
    // The picture's clear blocks are left out and its opaque blocks hide the world under them: less than
    // the world and the whole picture drawn over it.
    ASSERT_TRUE(group->picture());
    const double box = static_cast<double>(group->picture()->width()) * group->picture()->height();
    EXPECT_LT(overdraw, 1 + box / (640.0 * 360) - 0.15);
    EXPECT_LT(group->picture()->width(), 640);  // only the part of the screen the still elements touch
}

TEST_F(StaticGroupShot, OnlyAChangeOfAStillElementDrawsThePictureAgain) {
    shot();
    shot();
    EXPECT_EQ(group->bakes(), 1);
    // The live needle moves every frame: the picture stays.
    for (int k = 0; k < 3; ++k) {
        needle->node().setLocalEulerAngles({0, 0, 20.0f * static_cast<float>(k)});
        shot();
    }
    EXPECT_EQ(group->bakes(), 1);
    // The camera moves and zooms: the canvas moves with it, and the picture with the canvas.
    cam->node().setPosition({3, 1, -10});
    cam->orthographicSize = 2.5f;
    const std::vector<uint8_t> moved = shot();
    EXPECT_EQ(group->bakes(), 1);
    group->setEnabled(false);
    size_t differ = 0;
    EXPECT_LE(worst(moved, shot(), &differ), 1);
    group->setEnabled(true);
    shot();
    // Each kind of change of a still element: its colour, place, text, and whether it is shown.
    int bakes = group->bakes();
    face2->color = {1, 1, 1, 0.5f};
    shot();
    EXPECT_EQ(group->bakes(), ++bakes);
    face2->getComponent<eng::RectTransform>()->anchoredPosition = {320, 150};
    shot();
    EXPECT_EQ(group->bakes(), ++bakes);
    text->text = "时间:39:54";
    shot();
    EXPECT_EQ(group->bakes(), ++bakes);
    face2->node().setActive(false);
    const std::vector<uint8_t> hidden = shot();
    EXPECT_EQ(group->bakes(), ++bakes);
    group->setEnabled(false);
    EXPECT_LE(worst(hidden, shot(), &differ), 1);
}

TEST_F(StaticGroupShot, ACameraFarOutDoesNotDrawThePictureAgain) {
    // A ride: the camera follows the bike from 380 to 1250 units out and zooms with its speed. The canvas
    // moves with it; its parts reach the screen through world coordinates whose rounding moves them by a few
    // 1/1000 px from frame to frame, which is no change of the picture.
    shot();
    shot();
    ASSERT_EQ(group->bakes(), 1);
    for (int k = 0; k < 120; ++k) {
        const float x = 380.0f + 7.31f * static_cast<float>(k);
        cam->node().setPosition({x, 1.5f + 0.37f * static_cast<float>(k % 7), -10});
        cam->orthographicSize = 5.0f + 0.13f * static_cast<float>(k % 5);
        shot();
    }
    EXPECT_EQ(group->bakes(), 1);
    // A still part that does move, by a single px, is drawn again.
    face2->getComponent<eng::RectTransform>()->anchoredPosition = {301, 150};
    shot();
    EXPECT_EQ(group->bakes(), 2);
}

}  // namespace
