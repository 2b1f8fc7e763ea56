// The level items: indicators, swaying trees, props, the finish flag and the water splash.
#include <gtest/gtest.h>

#include "LevelFixture.h"
#include "bike/Driver.h"
#include "bike/WaistScript.h"
#include "engine/core/Template.h"
#include "engine/fx/Animator.h"
#include "engine/fx/VisualEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/SpriteRenderer.h"
#include "level/EndFlag.h"
#include "level/Prop.h"
#include "level/SceneItem.h"
#include "level/TreeSceneItem.h"
#include "level/Water.h"

using eng::Vec2;
using level_test::LevelTest;

// Puts level items into a running headless engine and checks what they leave behind on nodes,
// renderers, score and game state. A typical test spawns a prefab, sends balls made by mover or
// waist through its trigger, and steps the engine with seconds before it reads the result. The
// ball's layer stands for what touched the item. Tests that need a score or a game state call
// makeGame first: waist binds to the controller made there, and the finish flag looks that
// controller up while it is being spawned.
class Items : public LevelTest {
protected:
    // A template that fails to load is a non-fatal failure and gives null, so a caller asserts on
    // the node before using it. The position is set after instantiation, so code run while the
    // node is created still sees the template's own position.
    eng::Node* spawn(const char* path, Vec2 at) {
        auto t = engine().assets().load<eng::Template>(path);
        EXPECT_TRUE(t) << path;
        eng::Node* n = t ? t->instantiate(world()) : nullptr;
        if (n) n->setPosition({at.x, at.y, 0});
        return n;
    }
    /// A ball that moves at velocity without gravity.
    eng::RigidBody2D* mover(const char* name, const char* layer, Vec2 at, Vec2 velocity,
                            float radius = 0.2f) {
        eng::Node* n = world().createNode(name);
        n->setLayer(engine().layers().layer(layer));
        n->setPosition({at.x, at.y, 0});
        auto* rb = n->addComponent<eng::RigidBody2D>();
        // Without gravity the ball keeps a straight line and arrival times can be worked out: from
        // x = -2 at speed 6 its centre reaches x = 0 after a third of a second.
        rb->gravityScale = 0;
        n->addComponent<eng::CircleCollider2D>()->radius = radius;
        rb->setVelocity(velocity);
        return rb;
    }
    /// The rider's waist, linked to the controller as a bike assembly links it.
    eng::RigidBody2D* waist(Vec2 at, Vec2 velocity) {
        eng::RigidBody2D* rb = mover("waist", "Rider", at, velocity);
        // control() dereferences the pointer that makeGame fills, so makeGame has to come before
        // the first waist.
        auto* driver = rb->node().addComponent<Driver>();
        driver->control = &control();
        rb->node().addComponent<WaistScript>()->driver = driver;
        return rb;
    }
    // Adding 0.5 before the cut rounds to the nearest whole step. With steps of 0.02 s, 0.3 s
    // becomes 15.5 and then 15 frames; without it a quotient just under 15 would lose a frame.
    void seconds(float s) { frames(static_cast<int>(s / engine().time().fixedFrameTime() + 0.5f)); }
    eng::Node* root(const char* name) {
        // Looks at root nodes only and skips those already marked for destruction, so a node on
        // its way out is not taken for a new one.
        for (eng::Node* n : world().roots())
            if (n->name() == name && !n->destroying()) return n;
        return nullptr;
    }
};

TEST_F(Items, AnItemShowsItsIndicatorAboveItselfButATreeNever) {
    engine();
    eng::Node* barrel = spawn("Prefabs/itemPrefab/barrel", {3, 2});
    ASSERT_TRUE(barrel);
    frames(1);
    auto* item = barrel->getComponent<SceneItem>();
    ASSERT_TRUE(item && item->indicator());
    eng::Node* ind = item->indicator();
    EXPECT_EQ(ind->parent(), barrel);
    // The item stands at y = 2 and the indicator 1.5 above it, read as a world position although
    // the indicator is a child.
    EXPECT_NEAR(ind->position().y, 3.5f, 0.01f);
    EXPECT_NEAR(ind->position().x, 3, 1e-5f);
    EXPECT_TRUE(ind->getComponent<eng::Animator>()->isInState("upDownAnim"));
    barrel->setPosition({10, 2, 0});
    // No frame runs between the move and this read: the position follows from the parent, not from
    // an update.
    EXPECT_NEAR(ind->position().x, 10, 1e-5f) << "moves with the item";

    eng::Node* tree = spawn("Prefabs/treePrefab/01/tree_01", {0, 0});
    auto* sway = tree->getComponent<TreeSceneItem>();
    ASSERT_TRUE(sway);
    // The tree gets a template to show, so the missing indicator below comes from the tree's own
    // behaviour and not from an empty field.
    sway->indicate = engine().assets().load<eng::Template>("Prefabs/itemPrefab/indicator");
    sway->speed = 3;
    frames(2);
    EXPECT_FALSE(sway->indicator());
    eng::MaterialPropertyBlock b;
    tree->getComponent<eng::SpriteRenderer>()->getPropertyBlock(b);
    EXPECT_FLOAT_EQ(b.getFloat("_speed"), 3) << "a change shows on the next frame";
    EXPECT_FLOAT_EQ(b.getFloat("_maskY"), 5.46f);
    EXPECT_EQ(b.getVector("_direction"), eng::Vec4(0.5f, 0, 0, 0));
    EXPECT_TRUE(b.getTexture("_Texture2D"));

    // The placing hook takes a texture and a parent.
    eng::Node* father = world().createNode("father");
    auto leaf = eng::Texture::solid(1, 1, {1, 0, 0, 1});
    sway->InitFunction(father, leaf, nullptr, nullptr);
    EXPECT_EQ(sway->texture2D, leaf);
    EXPECT_EQ(tree->parent(), father);
    // A template in the place of the texture has to clear the field; keeping the leaf set just
    // before would fail the check below.
    sway->InitFunction(father, engine().assets().load<eng::Template>("Prefabs/itemPrefab/barrel"), nullptr,
                       nullptr);
    EXPECT_FALSE(sway->texture2D) << "not a texture: none";
}

TEST_F(Items, ATreesValuesReachItsRendererWheneverTheRendererUsesThem) {
    engine();
    eng::Node* tree = spawn("Prefabs/treePrefab/01/tree_02", {0, 0});
    ASSERT_TRUE(tree);
    auto* sway = tree->getComponent<TreeSceneItem>();
    auto* r = tree->getComponent<eng::SpriteRenderer>();
    ASSERT_TRUE(sway && r);
    frames(1);
    // Changed between frames: a read of the block sees the new values at once.
    sway->strength = 0.5f;
    sway->direction = {-1, 0.25f};
    eng::MaterialPropertyBlock b;
    // No frame has run since the two assignments, so the values must be fetched from the component
    // during this call.
    r->getPropertyBlock(b);
    EXPECT_FLOAT_EQ(b.getFloat("_strength"), 0.5f);
    // The two-part direction fills x and y of the shader vector; z and w stay 0.
    EXPECT_EQ(b.getVector("_direction"), eng::Vec4(-1, 0.25f, 0, 0));
    EXPECT_FLOAT_EQ(b.getFloat("_speed"), 1.42f);
    // The exact count catches stray parameters as well as lost ones. A parameter added to the
    // component needs a new number here.
    EXPECT_EQ(b.params().size(), 7u);
    // And so does a draw.
    sway->speed = 2;
    auto* cam = world().createNode("camera")->addComponent<eng::Camera>();
    eng::DrawList list;
    // Draws straight into a local list without running a frame, so the speed of 2 can only arrive
    // through the draw itself.
    r->draw(list, *cam);
    ASSERT_FALSE(list.items().empty());
    // The lookup gives a pointer to a variant. Null and the held type are both checked first,
    // because std::get throws on another type.
    const eng::ShaderParams::Value* drawn = list.items()[0].state.param("_speed");
    ASSERT_TRUE(drawn && std::holds_alternative<float>(*drawn));
    EXPECT_FLOAT_EQ(std::get<float>(*drawn), 2);
    // A tree switched off leaves its renderer with the values it had.
    sway->setEnabled(false);
    sway->speed = 9;
    r->getPropertyBlock(b);
    // Still 2, the value handed over by the draw, although the field already says 9.
    EXPECT_FLOAT_EQ(b.getFloat("_speed"), 2);
    sway->setEnabled(true);
    // Enabling is enough to reconnect the tree: the 9 set while it was off shows on this read,
    // again without a frame.
    r->getPropertyBlock(b);
    EXPECT_FLOAT_EQ(b.getFloat("_speed"), 9);
}

TEST_F(Items, APropTouchedByAWheelFadesWithoutScoringUnlessTheWaistFollows) {
    engine();
    makeGame();
    eng::Node* coin = spawn("Prefabs/itemPrefab/prop500", {0, 1.3f});
    // The Ref turns false once the node is destroyed, whereas the raw pointer would dangle. Later
    // checks of its life go through this one.
    eng::Ref<eng::Node> alive = coin;
    frames(1);
    auto* anim = coin->getComponent<eng::Animator>();
    ASSERT_TRUE(anim);
    EXPECT_TRUE(anim->isInState("upDownAnim"));
    // In half a second the wheel travels 3 units, from -2 to 1, and so passes right through the
    // prop at 0.
    mover("wheel", "前车轮", {-2, 1.3f}, {6, 0});
    seconds(0.5f);
    EXPECT_TRUE(coin->getComponent<Prop>()->pickedUp());
    EXPECT_TRUE(anim->isInState("pickUp"));
    EXPECT_EQ(control().scoreNumber, 0) << "a wheel never scores";
    // The waist arrives within the 4 seconds: it scores the prop by its name, once.
    waist({-2, 1.3f}, {6, 0});
    seconds(1);
    // The name prop500 pays 550, not 500, since it contains 50 as well as 500.
    EXPECT_EQ(control().scoreNumber, 550);
    mover("wheel2", "后车轮", {-2, 1.3f}, {6, 0});
    seconds(1);
    EXPECT_EQ(control().scoreNumber, 550);
    EXPECT_TRUE(alive);
    // This brings the time since the wheel set off to 4.5 s. The first touch came within the first
    // 0.5 s, so its 4 seconds are over. Had the waist or the second wheel restarted the count, the
    // prop would still be there.
    seconds(2);
    EXPECT_FALSE(alive) << "gone 4 seconds after the first touch";
}

TEST_F(Items, APropEnteredAgainWhileItFadesScoresOnce) {
    // The rider rolls through a prop, stops and rolls back through it before it is gone: its trigger
    // stays on while it fades, so the waist enters it a second time, but it pays only once.
    engine();
    makeGame();
    eng::Node* coin = spawn("Prefabs/itemPrefab/prop100", {0, 1.3f});
    eng::Ref<eng::Node> alive = coin;
    // Each pass of 0.6 s covers 3.6 units: from -1.5 to about 2.1, back, and out again. The three
    // take 1.8 s, well inside the 4 seconds of fading.
    eng::RigidBody2D* w = waist({-1.5f, 1.3f}, {6, 0});
    seconds(0.6f);
    ASSERT_TRUE(coin->getComponent<Prop>()->scored());
    EXPECT_EQ(control().scoreNumber, 100);
    ASSERT_GT(w->position().x, 1) << "out of the prop on the far side";
    w->setVelocity({-6, 0});
    seconds(0.6f);
    ASSERT_LT(w->position().x, -1) << "back through it";
    w->setVelocity({6, 0});
    seconds(0.6f);
    EXPECT_TRUE(alive) << "still fading";
    EXPECT_EQ(control().scoreNumber, 100) << "three entries, one score";
    seconds(3);
    EXPECT_FALSE(alive);
    EXPECT_EQ(control().scoreNumber, 100);
}

TEST_F(Items, APropOffThePropLayerFadesButNeverScores) {
    engine();
    makeGame();
    eng::Node* coin = spawn("Prefabs/itemPrefab/prop100", {0, 1.3f});
    // Only the layer changes; the name still says prop100. So scoring depends on the layer too,
    // while the fade does not.
    coin->setLayer(0);
    eng::Ref<eng::Node> alive = coin;
    waist({-2, 1.3f}, {6, 0});
    seconds(1);
    EXPECT_TRUE(coin->getComponent<eng::Animator>()->isInState("pickUp"));
    EXPECT_EQ(control().scoreNumber, 0);
    seconds(3.5f);
    EXPECT_FALSE(alive);
}

TEST_F(Items, TheFinishFlagFiresOnItsFirstEntryOnly) {
    engine();
    makeGame();
    // The state is static and reached without a controller object, so the test sets its starting
    // point itself.
    GameControl::SetGameState(GameState::IN_GAME);
    eng::Node* flag = spawn("Prefabs/itemPrefab/endFlag", {0, 0});
    frames(1);
    ASSERT_EQ(flag->getComponent<EndFlag>()->gameControl.get(), &control());
    // Both wheels enter in the same step.
    mover("front", "前车轮", {0.3f, 11.4f}, {0, -4});
    mover("rear", "后车轮", {-0.3f, 11.4f}, {0, -4});
    seconds(0.3f);
    EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME_CLEARANCE);
    EXPECT_TRUE(flag->getComponent<EndFlag>()->fired());
    EXPECT_FALSE(flag->getComponent<eng::BoxCollider2D>()->enabled());
    // A body entering later does nothing.
    GameControl::SetGameState(GameState::IN_GAME);
    mover("later", "Default", {0, 11.4f}, {0, -4});
    seconds(0.5f);
    EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME);

    // Without a controller the flag only switches itself off.
    eng::Node* lone = spawn("Prefabs/itemPrefab/endFlag", {30, 0});
    // The first lone flag was spawned while "Game" still had its name and keeps its controller.
    // The second finds none, which shows that the lookup happens on spawning and not in the first
    // frame.
    world().find("Game")->setName("NotGame");
    eng::Node* lone2 = spawn("Prefabs/itemPrefab/endFlag", {60, 0});
    frames(1);
    EXPECT_TRUE(lone->getComponent<EndFlag>()->gameControl);
    EXPECT_FALSE(lone2->getComponent<EndFlag>()->gameControl);
    // A ball on the Default layer fires the flag as well, so firing is not reserved for wheels.
    mover("ball", "Default", {60, 11.4f}, {0, -4});
    seconds(0.5f);
    EXPECT_TRUE(lone2->getComponent<EndFlag>()->fired());
    EXPECT_EQ(GameControl::GetState(), GameState::IN_GAME);
}

TEST_F(Items, AWheelEnteringWaterSplashesByItsSpeed) {
    // The three results fit a tenth of the speed, held at 1: 5 gives 0.5, and 20 gives 1 instead
    // of 2.
    EXPECT_FLOAT_EQ(Water::splashSize(5), 0.5f);
    EXPECT_FLOAT_EQ(Water::splashSize(20), 1);
    EXPECT_FLOAT_EQ(Water::splashSize(0), 0);

    engine();
    eng::Node* pond = world().createNode("pond");
    pond->setLayer(engine().layers().layer("water"));
    pond->setPosition({0, 0, 0});
    auto* box = pond->addComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    // With the offset below, the box covers y from -1 to 0 and x from -20 to 20. Its top edge is
    // the surface line at the pond's own height, and the three start points -15, 0 and 15 lie over
    // it.
    box->size = {40, 1};
    box->offset = {0, -0.5f};
    pond->addComponent<Water>()->effect =
        engine().assets().load<eng::Template>("Prefabs/itemPrefab/waterSplash");

    struct Case {
        const char* layer;
        float x;
        Vec2 velocity;
        float size;  // < 0: no splash
    } cases[] = {{"前车轮", -15, {0, -5}, 0.5f}, {"后车轮", 0, {12, -16}, 1}, {"Bike", 15, {0, -5}, -1}};
    // The second wheel's velocity {12, -16} has length 20, which the cap turns into size 1. The
    // Bike body falls like the first wheel, so only its layer keeps it from splashing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        // The ball's underside starts 0.1 above the water; at 5 units a second that is one step of
        // 0.02 s, so six frames are enough to enter.
        mover("wheel", c.layer, {c.x, 0.3f}, c.velocity);
        frames(6);
        eng::Node* splash = root("waterSplash");
        if (c.size < 0) {
            EXPECT_FALSE(splash);
            continue;
        }
        ASSERT_TRUE(splash);
        EXPECT_NEAR(splash->position().y, 0, 1e-5f) << "on the surface line";
        // Allows for about four steps of sideways travel: for the second wheel 12 * 0.08 = 0.96,
        // give or take 0.5.
        EXPECT_NEAR(splash->position().x, c.x + c.velocity.x * 0.02f * 4, 0.5f) << "where the wheel enters";
        auto* fx = splash->getComponent<eng::VisualEffect>();
        ASSERT_TRUE(fx);
        EXPECT_NEAR(fx->getFloat("size"), c.size, 0.02f);
        eng::Ref<eng::Node> alive = splash;
        // The six frames above are 0.12 s, so this ends at most 3.92 s after the splash was made
        // and the next wait carries it past 4. The splash is then gone before the next case
        // searches by the same name.
        seconds(3.8f);
        EXPECT_TRUE(alive);
        seconds(0.4f);
        EXPECT_FALSE(alive) << "gone 4 seconds after it was made";
    }
}
