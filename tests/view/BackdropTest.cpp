/*
 * Runs the scrolling backdrops and the leaf particle sheet in a headless engine and checks what
 * they leave behind. The game and menu backdrops write their scroll into the "_Vector2" value of
 * each layer's material, which the tests read back after running frames; the parallax manager
 * moves nodes instead. Components that need references when they are created are wired inside a
 * creation batch, which holds their creation calls back until it closes. After that each test
 * changes a camera, a player or the clock, runs a frame and compares.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "view/BackGround.h"
#include "view/BackdropMood.h"
#include "view/MainInterface.h"
#include "view/Managers/BackgroundManager.h"
#include "view/RandomTextureSheet.h"

using namespace eng;

namespace {

/// A headless scene stepping physics exactly once per frame (50 frames per second).
struct Backdrops : ::testing::Test {
    // Declared before the engine that is built on it. Members are destroyed in reverse order, so
    // the engine is gone before its directory.
    test::TempDir dir;
    std::unique_ptr<Engine> engine = test::makeEngine(dir);
    Scene& scene() { return engine->scene(); }
    void SetUp() override { engine->time().setTargetFrameRate(50); }

    // Each layer gets a material of its own, so the scroll written for one cannot show up on
    // another.
    Node* layer(const char* name, Node* parent) {
        Node* n = scene().createNode(name, parent);
        n->addComponent<SpriteRenderer>()->sharedMaterial = Material::create(nullptr);
        return n;
    }
    // The x part is the sideways scroll, the y part the vertical shift. The node must have a
    // sprite renderer.
    static Vec4 scroll(Node* layer) {
        return layer->getComponent<SpriteRenderer>()->material()->getVector("_Vector2");
    }
};

struct GameBackdrop : Backdrops {
    Node* cam = nullptr;
    Node* root = nullptr;
    Node *fg = nullptr, *md = nullptr, *bd = nullptr, *sky = nullptr;
    BackGround* bg = nullptr;

    /// Builds the backdrop with the tuning that `tune` sets before its creation call runs.
    void build(const std::function<void(BackGround&)>& tune = {}) {
        // Each call overwrites the node pointers, so a test may build again once it has cleared
        // the scene.
        cam = scene().createNode("camera");
        root = scene().createNode("backdrop");
        fg = layer("fg", root);
        md = layer("md", root);
        bd = layer("bd", root);
        sky = layer("sky", root);
        // Lives until the end of this function. Only then does the creation call run, with the
        // references and the tuning in place.
        Scene::CreationBatch batch(scene());
        bg = root->addComponent<BackGround>();
        bg->Cam.reset(cam);
        bg->foreGround.reset(fg);
        bg->middle_Deccor.reset(md);
        bg->BG_Decor.reset(bd);
        bg->Sky.reset(sky);
        if (tune) tune(*bg);
    }
    // The backdrop reacts during the frame, so one has to run before the scroll is read.
    void moveCamera(Vec3 to) {
        cam->setPosition(to);
        engine->frame(0);
    }
};

}  // namespace

TEST_F(GameBackdrop, DefaultsScrollEachLayerByItsShareOfTheCameraTravel) {
    build();
    // The default shares are 1, 0.5, 0.1 and 0.1 of the 10 units travelled. The 3 units upwards
    // leave no trace, so the default vertical shares are zero.
    moveCamera({10, 3, 0});
    EXPECT_FLOAT_EQ(scroll(fg).x, 10);
    EXPECT_FLOAT_EQ(scroll(md).x, 5);
    EXPECT_FLOAT_EQ(scroll(sky).x, 1);
    EXPECT_FLOAT_EQ(scroll(bd).x, 1);
    for (Node* l : {fg, md, sky, bd}) EXPECT_FLOAT_EQ(scroll(l).y, 0);
    EXPECT_FLOAT_EQ(root->position().x, 10) << "the backdrop rides with the camera";
}

TEST_F(GameBackdrop, BlockSizeDividesOnceAndShowingAgainRestartsTheScroll) {
    build([](BackGround& b) {
        // Divides the speeds and vertical shares: the foreground goes from 1 to 0.5, and 10 units
        // of travel scroll it by 5. The wide limits below keep the clamp out of the result.
        b.blockSize = 2;
        b.speedMD = 0;  // zero stays zero
        b.RFG = 0.5f;
        b.VMaxFG = 100;
        b.VminFG = -100;
    });
    moveCamera({10, 8, 0});
    EXPECT_FLOAT_EQ(scroll(fg).x, 5);
    EXPECT_FLOAT_EQ(scroll(md).x, 0);
    EXPECT_FLOAT_EQ(scroll(sky).x, 0.5f);
    EXPECT_FLOAT_EQ(scroll(fg).y, 2) << "8 units high x 0.5 / 2";

    // The travel after showing again is 40 - 30 = 10, so the foreground is back at 5. Without the
    // restart it would be 20, and with a second division 2.5.
    root->setActive(false);
    cam->setPosition({30, 8, 0});
    root->setActive(true);  // not divided again; the scroll restarts at the camera's new place
    moveCamera({40, 8, 0});
    EXPECT_FLOAT_EQ(scroll(fg).x, 5);
    EXPECT_FLOAT_EQ(bg->speedFG, 0.5f);
}

namespace {

// Each call makes a separate texture, so comparing pointers tells which picture a layer wears.
std::shared_ptr<Texture> picture() {
    return Texture::fromPixels(1, 1, {255, 255, 255, 255});
}

}  // namespace

TEST_F(GameBackdrop, AMapsMoodDressesTheBackdropUntilTheMapGoes) {
    auto ownFore = picture(), ownMidd = picture(), ownSky = picture(), hills = picture(), dusk = picture();
    build([&](BackGround& b) {
        b.fore = ownFore;
        b.midd = ownMidd;
        b.sky = ownSky;
    });
    auto texture = [](Node* layer) {
        return layer->getComponent<SpriteRenderer>()->material()->getTexture("_Texture2D");
    };
    auto color = [](Node* layer) { return layer->getComponent<SpriteRenderer>()->color; };
    root->setActive(false);  // the game scene hides its backdrop until a run is set up
    Node* items = scene().createNode("mapItems");
    auto* mood = items->addComponent<BackdropMood>();
    // `fore` is left unset on purpose, to show that a missing picture leaves the layer's own in
    // place while its colour is still applied.
    mood->midd = hills;
    mood->sky = dusk;
    mood->skyColor = {1, 0.7f, 0.5f, 1};
    mood->foreColor = {0.5f, 0.5f, 0.4f, 1};
    engine->frame(0);
    // The mood must find a backdrop whose node is inactive, since maps are loaded while it is
    // hidden.
    EXPECT_EQ(mood->wornBy(), bg) << "found while hidden";
    root->setActive(true);
    moveCamera({3, 0, 0});
    EXPECT_EQ(texture(fg), ownFore) << "no picture of its own: the layer keeps the backdrop's";
    EXPECT_EQ(texture(md), hills);
    EXPECT_EQ(texture(sky), dusk);
    EXPECT_EQ(color(sky), Color(1, 0.7f, 0.5f, 1));
    EXPECT_EQ(color(fg), Color(0.5f, 0.5f, 0.4f, 1));
    EXPECT_EQ(color(md), Color(1, 1, 1, 1));

    scene().destroy(items);  // the map is cleared (at the end of this frame)
    engine->frame(0);
    moveCamera({6, 0, 0});
    EXPECT_EQ(texture(md), ownMidd);
    EXPECT_EQ(texture(sky), ownSky);
    for (Node* l : {fg, md, sky, bd}) EXPECT_EQ(color(l), Color(1, 1, 1, 1)) << l->name();
}

TEST_F(GameBackdrop, VerticalShiftIsClampedLowerLimitFirst) {
    struct Case {
        float cameraY, vmin, vmax, expected;
    };
    // The lower limit is tested first, and the upper one only if the value was not below it. With
    // crossed limits 3 and 1, a value of 2 gives 3, whereas max followed by min would give 1; a
    // value of 5 gives 1.
    for (const Case& c : {Case{-5, -1, 2, -1}, Case{10, -1, 2, 2}, Case{0.5f, -1, 2, 0.5f},
                          Case{2, 3, 1, 3} /* crossed limits: below the lower one */, Case{5, 3, 1, 1}}) {
        SCOPED_TRACE(c.cameraY);
        build([&](BackGround& b) {
            // With a share of 1 the shift before clamping is the camera's height itself.
            b.RSky = 1;
            b.VminSKY = c.vmin;
            b.VMaxSKY = c.vmax;
        });
        moveCamera({0, c.cameraY, 0});
        EXPECT_FLOAT_EQ(scroll(sky).y, c.expected);
        // Removes this case's nodes so that the next build starts from an empty scene.
        scene().clear();
    }
}

TEST_F(Backdrops, MenuBackdropScrollsWithTimeScaledOnceAndRestartsWhenShown) {
    Node* root = scene().createNode("menu");
    std::vector<Node*> layers;
    for (const char* name : {"ground", "fg", "md", "bd", "sky"}) {
        Node* n = scene().createNode(name, root);
        auto* image = n->addComponent<Image>();
        image->material = Material::create(nullptr);  // one material per layer
        layers.push_back(n);
    }
    MainInterface* mi = nullptr;
    {
        // The inner block ends the batch, so the creation call has run before the first frame.
        Scene::CreationBatch batch(scene());
        mi = root->addComponent<MainInterface>();
        mi->ground.reset(layers[0]);
        mi->foreGround.reset(layers[1]);
        mi->middle_Deccor.reset(layers[2]);
        mi->BG_Decor.reset(layers[3]);
        mi->Sky.reset(layers[4]);
        mi->scale = 2;
        mi->speedBD = 0;
    }
    auto x = [&](int i) {
        return layers[static_cast<size_t>(i)]->getComponent<Image>()->getMaterial()->getVector("_Vector2").x;
    };
    // 50 frames of 0.02 s. The expected values are time x speed x scale, with default speeds of 1,
    // 0.8, 0.5 and 0.1 for ground, foreground, middle and sky; for the foreground 0.8 x 2 = 1.6.
    for (int i = 0; i < 50; ++i) engine->frame(0);
    // One second of physics clock; the last step reads the clock at its start (0.98 s).
    EXPECT_NEAR(x(0), 0.98f * 2, 1e-4);
    EXPECT_NEAR(x(1), 0.98f * 1.6f, 1e-4);
    EXPECT_NEAR(x(2), 0.98f * 1.0f, 1e-4);
    EXPECT_FLOAT_EQ(x(3), 0) << "a speed of zero stays zero";
    EXPECT_NEAR(x(4), 0.98f * 0.2f, 1e-4);

    root->setActive(false);
    root->setActive(true);
    // Read before any frame runs: showing the menu resets the scroll at once.
    EXPECT_FLOAT_EQ(x(0), 0) << "showing again resets the scroll";
    engine->frame(0);
    EXPECT_NEAR(x(0), 0.0f, 1e-4) << "and it starts from the clock now";
    // One step of 0.02 s at speed 2 gives 0.04; scaling again would give 0.08.
    engine->frame(0);
    EXPECT_NEAR(x(0), 0.02f * 2, 1e-4) << "not multiplied by the scale again";
}

TEST_F(Backdrops, ParallaxLayersFollowTheirShareOfThePlayersMovement) {
    Node* player = scene().createNode("player");
    Node* near = scene().createNode("near");
    Node* twice = scene().createNode("twice");
    near->setPosition({0, 0, 5});
    BackgroundManager* m = nullptr;
    {
        Scene::CreationBatch batch(scene());
        m = scene().createNode("manager")->addComponent<BackgroundManager>();
        m->player.reset(player);
    }
    m->AddLayer(near, 0.5f);
    // Added twice on purpose. Each entry applies its own share, so 2 units of player movement
    // become 4.
    m->AddLayer(twice, 1);
    m->AddLayer(twice, 1);
    // Runs once with the player at the origin, so that the move below counts as movement.
    engine->frame(0);
    player->setPosition({2, 4, 0});
    engine->frame(0);
    EXPECT_FLOAT_EQ(near->position().x, 1);
    EXPECT_FLOAT_EQ(near->position().y, 2);
    EXPECT_FLOAT_EQ(near->position().z, 5) << "depth unchanged";
    EXPECT_FLOAT_EQ(twice->position().x, 4) << "a layer added twice moves twice";

    // Takes out both entries of the node, leaving one of three.
    m->RemoveLayer(twice);
    ASSERT_EQ(m->backgroundLayers.size(), 1u);
    EXPECT_EQ(m->backgroundLayers[0].layerTransform.get(), near);
    m->RemoveLayer(player);  // not in the list: nothing changes
    EXPECT_EQ(m->backgroundLayers.size(), 1u);
}

TEST_F(Backdrops, ParallaxWithoutAPlayerReportsOnceAndStaysIdle) {
    // Set up before the manager exists, so nothing it logs can be missed.
    log::Capture cap;
    auto* m = scene().createNode("manager")->addComponent<BackgroundManager>();
    Node* layerNode = scene().createNode("layer");
    m->AddLayer(layerNode, 1);
    engine->frame(0);
    // A player assigned after the error does not start the parallax: the layer stays put and no
    // second error comes.
    Node* player = scene().createNode("late player");
    m->player.reset(player);
    player->setPosition({3, 0, 0});
    engine->frame(0);
    EXPECT_EQ(cap.count(log::Level::Error), 1u);
    EXPECT_TRUE(cap.contains("Player transform is not assigned to BackgroundManager."));
    EXPECT_FLOAT_EQ(layerNode->position().x, 0);
}

TEST_F(Backdrops, LeafSheetGetsEveryLeafInItsSlotAndRandomStartSizes) {
    Node* n = scene().createNode("leaves");
    auto* ps = n->addComponent<ParticleSystem>();
    auto* sheet = n->addComponent<RandomTextureSheet>();
    // The sprites have no texture; they are separate objects, which is enough to check by pointer
    // that each leaf is in its own slot.
    for (int i = 0; i < 4; ++i) sheet->leafTextures.push_back(Sprite::create(nullptr));
    engine->frame(0);
    EXPECT_EQ(ps->textureSheetMode, SheetMode::Sprites);
    // Asserted, so the loop below does not ask for slots that are not there.
    ASSERT_EQ(ps->spriteCount(), 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ps->simulation().sprite(k), sheet->leafTextures[static_cast<size_t>(k)]);
    EXPECT_TRUE(ps->startSize.random);
    EXPECT_FLOAT_EQ(ps->startSize.min, 0.5f);
    EXPECT_FLOAT_EQ(ps->startSize.max, 1.5f);
    // Calls the stop callback directly. If it added the leaves again, the count would be 8.
    sheet->onParticleSystemStopped(*ps);
    EXPECT_EQ(ps->spriteCount(), 4) << "a stop leaves the sheet as it was";
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(ps->simulation().sprite(k), sheet->leafTextures[static_cast<size_t>(k)]);
}
