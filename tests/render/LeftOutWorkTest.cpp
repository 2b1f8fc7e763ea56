// The work the renderer leaves out while the picture stays the same: quads outside the picture (a shader's
// reach included), the terrain's cheaper variants for solid ground, a backdrop's scroll moved into the
// texture coordinates, the nearest copy of a world drawn at half size, and a start that does not wait for
// pictures to decode.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "OffscreenShot.h"
#include "engine/core/Component.h"
#include "engine/render/DrawShapes.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

using eng::Color;
using eng::Vec3;
using Shot = test::OffscreenShot;

/// A shader source of the game's assets.
std::string source(const char* file) {
    std::string text;
    EXPECT_TRUE(eng::Assets::readFile(std::filesystem::path(DR_ASSET_ROOT_SOURCE) / "Shaders" / file, text));
    return text;
}

/// Adds the quads it is given (in world units) with one state: what a batch of particles or bands is.
class QuadSource : public eng::Component, public eng::Drawable {
public:
    eng::DrawState state;
    std::vector<eng::Rect> rects;
    void draw(eng::DrawList& list, const eng::Camera&) override {
        for (eng::Rect r : rects) {
            eng::Vertex v[4];
            eng::DrawList::corners(eng::Mat4{}, r, {0, 0, 1, 1}, {1, 1, 1, 1}, v);
            list.addQuad(state, v);
        }
    }
};

// The camera shows x -3.56..3.56 and y -2..2.
TEST_F(Shot, QuadsOutsideThePictureAreLeftOutByTheirShadersReach) {
    auto* src = e.scene().createNode("quads")->addComponent<QuadSource>();
    auto tex = eng::Texture::solid(4, 4, {1, 0, 0, 1});
    src->state.mainTexture = tex.get();
    auto sway = e.assets().load<eng::Shader>("Shaders/TreeSway");
    ASSERT_TRUE(sway);
    EXPECT_FLOAT_EQ(sway->reach(), 1);
    auto plain =
        eng::Shader::fromSource("sprite without a reach", source("Sprite.vert"), source("Sprite.frag"));
    struct Case {
        const char* name;
        eng::Shader* shader;  // nullptr: the default sprite shader (reach 0)
        float gap;            // world units between the screen's right edge and the quad
        int quads;
    };
    const Case cases[] = {
        {"a sprite just past the edge", nullptr, 0.05f, 0},
        {"a swaying tree within its reach", sway.get(), 0.5f, 1},
        {"a swaying tree beyond its reach", sway.get(), 1.5f, 0},
        {"a shader that does not say how far it moves", plain.get(), 50, 1},
    };
    const float right = 2.0f * 640 / 360;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src->state.shader = c.shader;
        src->rects = {{right + c.gap, -0.5f, 1, 1}};
        render();
        EXPECT_EQ(renderer->quads(), c.quads);
    }
    // A batch whose members have a left-out quad between them is still one draw call.
    src->state.shader = nullptr;
    src->rects = {{-3, -0.5f, 1, 1}, {right + 5, -0.5f, 1, 1}, {1, -0.5f, 1, 1}};
    render();
    EXPECT_EQ(renderer->quads(), 2);
    EXPECT_EQ(renderer->drawCalls(), 1);
    EXPECT_EQ(at({-2.5f, 0, 0}), (test::Px{255, 0, 0, 255}));
    EXPECT_EQ(at({1.5f, 0, 0}), (test::Px{255, 0, 0, 255}));
    // Without cutting every quad is drawn, seen or not.
    renderer->setCropping(false);
    render();
    EXPECT_EQ(renderer->quads(), 3);
}

TEST_F(Shot, SpritesOutOfViewAreNotHandedToTheRenderer) {
    auto* n = e.scene().createNode("tree");
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprite::create(eng::Texture::solid(64, 64, {0, 1, 0, 1}), {0.5f, 0.5f}, 64);
    r->sharedMaterial = e.assets().load<eng::Material>("Materials/TreeSway");
    ASSERT_TRUE(r->sharedMaterial);
    eng::DrawList list;
    for (float x : {0.0f, 4.4f, 6.0f}) {  // in view, within the sway's reach of it, beyond
        SCOPED_TRACE(x);
        n->setPosition({x, 0, 0});
        list.clear();
        r->draw(list, *cam);
        EXPECT_EQ(list.size() > 0, x < 5) << list.size();
    }
}

/// A terrain piece across the middle of the screen, its ground textures plain colours.
eng::SpriteRenderer* terrainPiece(eng::Engine& e, float x) {
    auto* n = e.scene().createNode("terrain");
    n->setPosition({x, -0.5f, 0});
    n->setLocalScale({4, 4, 1});
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sharedMaterial = e.assets().load<eng::Material>("Materials/Terrain")->instantiate();
    eng::MaterialPropertyBlock block;
    const float heights[5] = {0.1f, -0.3f, 0.2f, 0.4f, 0.0f};
    const char* names[] = {"_point1", "_point2", "_point3", "_point4", "_point5"};
    for (int i = 0; i < 5; ++i) block.setVector(names[i], {static_cast<float>(i - 2), heights[i], 0, 0});
    r->setPropertyBlock(block);
    return r;
}

TEST_F(Shot, SolidTerrainDrawnWithItsVariantsLooksAsWithTheFullShader) {
    auto* piece = terrainPiece(e, 0);
    auto full = piece->sharedMaterial->shader();
    ASSERT_TRUE(full);
    ASSERT_NE(full->variant("ground"), nullptr);
    ASSERT_NE(full->variant("deep"), nullptr);
    EXPECT_EQ(full->variant("nothing"), nullptr);
    render();
    render();  // the ground picture is known from the first frame on: its ground is opaque from the second
    const std::vector<uint8_t> withVariants = window->captured();
    const int quads = renderer->quads();
    // The same sources and shape without variants: every quad drawn by the full shader.
    auto plain =
        eng::Shader::fromSource("terrain without variants", source("Terrain.vert"), source("Terrain.frag"));
    plain->setShape(eng::DrawShapes::instance().find("terrain"));
    plain->setReach(0);
    piece->sharedMaterial->setShader(plain);
    render();
    const std::vector<uint8_t> fullOnly = window->captured();
    EXPECT_EQ(renderer->quads(), quads - 1);  // the ground is one quad, not two
    ASSERT_EQ(fullOnly.size(), withVariants.size());
    int worst = 0;
    size_t differ = 0;
    for (size_t i = 0; i < fullOnly.size(); ++i) {
        const int d = std::abs(fullOnly[i] - withVariants[i]);
        worst = std::max(worst, d);
        differ += d > 0;
    }
    // The same sums: at most a channel rounded the other way here and there.
    EXPECT_LE(worst, 1);
    EXPECT_LT(differ, fullOnly.size() / 1000);
}

TEST_F(Shot, ABackdropsScrollMovesItsTextureCoordinates) {
    // Four columns of colour, sampled nearest; the layer covers the screen, scrolled by a quarter turn and
    // by a quarter plus three whole turns.
    std::vector<uint8_t> px(4 * 4 * 4, 255);
    const uint8_t cols[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c) px[static_cast<size_t>((y * 4 + x) * 4 + c)] = cols[x][c];
    auto tex = eng::Texture::fromPixels(4, 4, std::move(px));
    tex->setFilter(false);
    tex->setWrapMode(eng::WrapMode::RepeatX);
    auto* n = e.scene().createNode("layer");
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprite::create(tex, {0.5f, 0.5f}, 4 / 8.0f);  // 8 x 8 units: wider than the screen
    r->sharedMaterial = eng::Material::create(e.assets().load<eng::Shader>("Shaders/Backdrop"));
    r->sharedMaterial->setTexture("_Texture2D", tex);
    for (float scroll : {0.25f, 3.25f, -0.75f}) {
        SCOPED_TRACE(scroll);
        r->sharedMaterial->setVector("_Vector2", {scroll, 0, 0, 0});
        render();
        // Unscrolled, x -4..-2 shows column 0; scrolled by a quarter it shows column 1.
        EXPECT_EQ(at({-3, 0, 0}), (test::Px{0, 255, 0, 255}));
        EXPECT_EQ(at({-1, 0, 0}), (test::Px{0, 0, 255, 255}));
        EXPECT_EQ(at({1, 0, 0}), (test::Px{255, 255, 0, 255}));
        EXPECT_EQ(at({3, 0, 0}), (test::Px{255, 0, 0, 255}));
    }
}

TEST_F(Shot, AWorldDrawnAtHalfSizeIsCopiedUpNearest) {
    // A sharp edge of two colours in the world at half the screen's size: copied up pixel for pixel, every
    // 2 x 2 block of the screen is one pixel of the smaller picture.
    auto* n = e.scene().createNode("edge");
    auto* r = n->addComponent<eng::SpriteRenderer>();
    std::vector<uint8_t> px(2 * 1 * 4, 255);
    px[0] = 0;  // the left texel cyan, the right one white
    auto tex = eng::Texture::fromPixels(2, 1, std::move(px));
    tex->setFilter(false);
    r->sprite = eng::Sprite::create(tex, {0.5f, 0.5f}, 2 / 3.0f);
    n->setLocalEulerAngles({0, 0, 30});  // a slanted edge, so the blocks show
    renderer->setRenderScale(0.5f);
    render();
    int checked = 0;
    for (int y = 0; y < 360; y += 2)
        for (int x = 0; x < 640; x += 2) {
            const test::Px p = window->capturedPixel(x, y);
            ASSERT_EQ(window->capturedPixel(x + 1, y), p) << x << "," << y;
            ASSERT_EQ(window->capturedPixel(x, y + 1), p) << x << "," << y;
            ASSERT_EQ(window->capturedPixel(x + 1, y + 1), p) << x << "," << y;
            ++checked;
        }
    EXPECT_EQ(checked, 320 * 180);
}

TEST_F(Shot, AProgressiveStartShowsItsFirstFrameBeforeThePicturesDecode) {
    auto sprite = e.assets().load<eng::Sprite>("Prefabs/texture/items/prop500");
    ASSERT_TRUE(sprite);
    ASSERT_FALSE(sprite->texture()->resident());
    auto* n = e.scene().createNode("prop");
    n->addComponent<eng::SpriteRenderer>()->sprite = sprite;
    renderer->setProgressiveStart(true);
    render();
    EXPECT_EQ(renderer->quads(), 0);  // not decoded yet: the frame is the sky
    EXPECT_TRUE(isSky(at({0, 0, 0})));
    // Decoded on a worker meanwhile, the picture is drawn as soon as it is ready.
    for (int i = 0; i < 400 && renderer->quads() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        render();
    }
    const int firstQuads = renderer->quads();
    EXPECT_GT(firstQuads, 0);
    EXPECT_TRUE(sprite->texture()->resident());
    // Once a frame has had all its pictures, a picture drawn for the first time is waited for.
    auto other = e.assets().load<eng::Sprite>("Prefabs/texture/items/prop100");
    ASSERT_TRUE(other);
    auto* m = e.scene().createNode("prop2");
    m->setPosition({1.5f, 0, 0});
    m->addComponent<eng::SpriteRenderer>()->sprite = other;
    ASSERT_FALSE(other->texture()->resident());
    render();
    EXPECT_TRUE(other->texture()->resident());
    EXPECT_GT(renderer->quads(), firstQuads);
}

}  // namespace

namespace {

/// A square world quad of one colour, opaque or not, size units wide at pos.
eng::SpriteRenderer* square(eng::Scene& s, const char* name, Vec3 pos, float units, Color c, int layer) {
    auto* n = s.createNode(name);
    n->setPosition(pos);
    auto* r = n->addComponent<eng::SpriteRenderer>();
    r->sprite = eng::Sprite::create(eng::Texture::solid(8, 8, c), {0.5f, 0.5f}, 8 / units);
    r->sortingLayer = layer;
    return r;
}

TEST_F(Shot, OpaqueQuadsHideTheTilesOfWhatIsUnderThem) {
    // A striped translucent layer over the whole screen, and over it an opaque square of 2 units (180 px)
    // at the middle: the layer's tiles under the square are not drawn, and the picture is the same.
    auto stripes =
        eng::Texture::fromPixels(4, 1, {255, 0, 0, 128, 0, 255, 0, 128, 0, 0, 255, 128, 9, 9, 9, 128});
    auto* back = e.scene().createNode("stripes")->addComponent<eng::SpriteRenderer>();
    back->sprite = eng::Sprite::create(stripes, {0.5f, 0.5f}, 4 / 8.0f);
    square(e.scene(), "square", {0.1f, -0.2f, 0}, 2, {1, 1, 0, 1}, 1);
    renderer->setCropping(false);
    const std::vector<uint8_t> whole = (render(), window->captured());
    renderer->setCropping(true);
    const std::vector<uint8_t> cut = (render(), window->captured());
    EXPECT_EQ(cut, whole);
    // The layer, less the whole tiles of 16 px under the square (about 10 x 10 of them), and the square.
    const double layer = 1.0, squarePx = 180.0 * 180 / (640 * 360);
    EXPECT_LT(renderer->overdraw(), layer + squarePx - 80 * 256.0 / (640 * 360));
}

TEST_F(Shot, ALaterCameraHidesWhatItCoversFromAnEarlierOne) {
    // The main camera draws a full-screen layer; a second camera drawn after it, over it without clearing,
    // draws an opaque square: the first camera's pixels under the square are not drawn.
    square(e.scene(), "layer", {0, 0, 0}, 10, {0, 0, 1, 0.5f}, 0)->node().setLayer(1);
    cam->cullingMask = 1u << 1;
    auto* n = e.scene().createNode("Overlay Camera");
    n->setPosition({0, 0, -10});
    auto* over = n->addComponent<eng::Camera>();
    over->orthographicSize = 2;
    over->depth = 1;
    over->clearColor = false;
    over->cullingMask = 1u << 2;
    square(e.scene(), "square", {0, 0, 0}, 2, {1, 0, 0, 1}, 0)->node().setLayer(2);
    renderer->setCropping(false);
    const std::vector<uint8_t> whole = (render(), window->captured());
    const double wholeOverdraw = renderer->overdraw();
    renderer->setCropping(true);
    const std::vector<uint8_t> cut = (render(), window->captured());
    EXPECT_EQ(cut, whole);
    EXPECT_LT(renderer->overdraw(), wholeOverdraw - 0.1);
    // A later camera that clears hides everything before it: the first camera draws nothing at all.
    over->clearColor = true;
    render();
    EXPECT_EQ(renderer->drawCalls(), 1);
    EXPECT_EQ(at({0, 0, 0}), (test::Px{255, 0, 0, 255}));
}

}  // namespace
