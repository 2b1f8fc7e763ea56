// Effects, animation and sound components built from template files, as the game's assets use them.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/VisualEffect.h"

namespace {

// Creates the parent folders first, because ofstream does not make them. The temporary stream
// closes with the statement, so the file is complete when write returns.
void write(const std::filesystem::path& file, const char* text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(FxTemplates, APropTemplateBuildsItsAnimatorEffectsAndSound) {
    auto root = std::filesystem::temp_directory_path() / "dr_fx_templates";
    // The controller names its clip by path instead of holding it inline, so loading the prefab
    // has to follow two references: prefab to controller, then controller to clip.
    write(root / "Animations" / "prop.json", R"({
        "states": [{"name": "upDownAnim", "clip": "Animations/bob"}, {"name": "picked"}],
        "transitions": [{"from": "upDownAnim", "to": "picked", "trigger": "pickUpTrigger"}]})");
    write(root / "Animations" / "bob.json", R"({"length": 1, "loop": true,
        "curves": [{"property": "position.y", "keys": [[0, 0, 0, 0], [0.5, 0.3, 0, 0], [1, 0, 0, 0]]}]})");
    write(root / "Prefabs" / "prop.json", R"({"name": "coin", "components": [
        {"type": "Animator", "controller": "Animations/prop", "relativeMotion": true},
        {"type": "AudioSource", "loop": false, "playOnAwake": false, "pitch": 1.5}],
      "children": [
        {"name": "sparkle", "components": [{"type": "ParticleSystem", "startSize": [0.5, 1.5], "rateOverTime": 20,
            "startLifetime": 0.5, "startSpeed": 0, "shape": "circle", "radius": 0.3, "textureSheetMode": "sprites"}]},
        {"name": "splash", "components": [{"type": "VisualEffect", "playOnAwake": false,
            "particles": {"rateOverTime": 30, "startSpeed": 2},
            "bindings": [{"parameter": "size", "target": "startSize"}]}]}]})");

    eng::EngineConfig cfg = test::testConfig(root / "data");
    // The scratch folder stands first among the roots, and the source tree's assets stay reachable
    // behind it.
    cfg.assetRoots = {root, DR_ASSET_ROOT_SOURCE};
    eng::Engine e(cfg);
    e.time().setTargetFrameRate(50);
    auto tpl = e.assets().load<eng::Template>("Prefabs/prop");
    ASSERT_TRUE(tpl);
    eng::Node* coin = tpl->instantiate(e.scene());
    ASSERT_NE(coin, nullptr);
    // Moved after it was built, so the checks below show whether the motion follows the node's
    // present place.
    coin->setPosition({10, 2, 0});

    auto* anim = coin->getComponent<eng::Animator>();
    auto* sound = coin->getComponent<eng::AudioSource>();
    auto* sparkle = coin->find("sparkle")->getComponent<eng::ParticleSystem>();
    auto* splash = coin->find("splash")->getComponent<eng::VisualEffect>();
    // Stops the test here if a component is missing, before the pointers are used.
    ASSERT_TRUE(anim && sound && sparkle && splash);
    EXPECT_FLOAT_EQ(sound->pitch, 1.5f);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_EQ(anim->currentState(), "upDownAnim");

    // 25 frames of 0.02 s are 0.5 s: the clip stands at its top key, and 20 particles per second
    // have given 10, none of them past its 0.5 s life yet.
    for (int i = 0; i < 25; ++i) e.frame(0);
    // With relativeMotion the curve's 0.3 is added to the y of 2.
    EXPECT_NEAR(coin->position().y, 2.3f, 1e-4);  // bobbing above where it was put
    EXPECT_EQ(sparkle->particleCount(), 10);
    for (auto& p : sparkle->particles()) {  // born in the circle around the bobbing coin
        EXPECT_NEAR(p.position.x, 10, 0.301f);
        // With a start speed of 0 the particles stay where they were born. The coin rose from 2 to
        // 2.3 meanwhile, so the radius of 0.3 allows y from 1.7 to 2.6.
        EXPECT_GE(p.position.y, 2 - 0.301f);
        EXPECT_LE(p.position.y, 2.3f + 0.301f);
    }
    EXPECT_EQ(splash->aliveParticleCount(), 0);

    anim->setTrigger("pickUpTrigger");
    // The binding passes "size" on to startSize. It is set before play so that the first particle
    // is already born with it.
    splash->setFloat("size", 0.5f);
    splash->play();
    e.frame(0);
    EXPECT_EQ(anim->currentState(), "picked");
    // 30 per second is 0.6 of a particle a frame, so the first whole one is due in the second
    // frame, at 1.2.
    e.frame(0);
    ASSERT_GT(splash->aliveParticleCount(), 0);
    EXPECT_FLOAT_EQ(splash->particleList()[0].startSize, 0.5f);
}

}  // namespace
