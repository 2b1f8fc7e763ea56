// Named parameters of a visual effect driving its emitter.
#include <gtest/gtest.h>

#include "FxFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/fx/VisualEffect.h"

namespace {

using eng::MinMax;
using eng::VisualEffect;

// Builds an effect that stays silent until play(), with base values chosen so that each driven
// result is easy to tell apart. The tests pass 0.02 s a frame, so 50 particles per s comes to one
// a frame.
VisualEffect* splash(eng::Scene& s) {
    eng::Node* n = s.createNode("splash");
    n->setActive(false);  // as a template does: the fields are set before the effect wakes up
    auto* v = n->addComponent<VisualEffect>();
    v->playOnAwake = false;
    v->particles.rateOverTime = MinMax::constant(50);
    v->particles.startLifetime = MinMax::constant(1);
    v->particles.startSpeed = MinMax::constant(4);
    // Each binding names a parameter, the emitter setting it drives and a scale. With scale 2, a
    // "size" of 0.25 multiplies the base startSize by 0.5.
    v->bindings = {{"speed", "startSpeed", 1, 0}, {"Color", "startColor", 1, 0}, {"size", "startSize", 2, 0}};
    n->setActive(true);
    return v;
}

TEST_F(FxFixture, ParametersDriveTheEmitterFromTheNextFrame) {
    VisualEffect* v = splash(scene());
    frames(5);
    EXPECT_EQ(v->aliveParticleCount(), 0);  // not playing on awake
    v->play();
    // Set after play() but before any frame has run, so even the first particle must carry the
    // values.
    v->setFloat("speed", 0.5f);
    const eng::Color sand{0.8392157f, 0.7803922f, 0.6627451f, 1};
    v->setVector4("Color", sand);
    frames(2);
    // Without this the loop below would pass on an empty list.
    ASSERT_GT(v->aliveParticleCount(), 0);
    for (auto& p : v->particleList()) {
        EXPECT_NEAR(p.velocity.length(), 2.0f, 1e-4);  // 4 x 0.5
        EXPECT_EQ(p.startColor, sand);
        EXPECT_FLOAT_EQ(p.startSize, 1.0f);  // "size" never set: the base size
    }
    EXPECT_FLOAT_EQ(v->getFloat("speed"), 0.5f);
    EXPECT_TRUE(v->hasVector4("Color"));
    // A binding alone gives a parameter no value; it has one only once it is set.
    EXPECT_FALSE(v->hasFloat("size"));

    v->setFloat("size", 0.25f);
    frames(1);
    EXPECT_FLOAT_EQ(v->particleList().back().startSize, 0.5f);  // base 1 x (2 x 0.25)
}

TEST_F(FxFixture, AnEffectThatIsNotPlayingStillShowsItsParametersInItsSettings) {
    VisualEffect* v = splash(scene());
    frames(2);
    v->setFloat("speed", 0.25f);
    frames(2);
    EXPECT_FLOAT_EQ(v->effectiveSettings().startSpeed.min, 1.0f);  // 4 x 0.25
    // The factor applies to the base speed, not to the last result: 4 x 2 = 8, where building on
    // the earlier 1 would give 2.
    v->setFloat("speed", 2);
    frames(1);
    EXPECT_FLOAT_EQ(v->effectiveSettings().startSpeed.max, 8.0f);
    v->play();
    frames(2);
    ASSERT_GT(v->aliveParticleCount(), 0);
    EXPECT_NEAR(v->particleList().front().velocity.length(), 8.0f, 1e-4);
}

TEST_F(FxFixture, PlayWhilePlayingKeepsEmittingAndStopLetsParticlesLiveOut) {
    VisualEffect* v = splash(scene());
    v->play();
    frames(10);  // 0.2 s at 50 per s
    for (int i = 0; i < 10; ++i) {
        v->play();  // called every step by the wheels: must not restart anything
        frames(1);
    }
    // 20 frames make 0.4 s, and 0.4 x 50 = 20. With a lifetime of 1 s none has died yet.
    EXPECT_EQ(v->aliveParticleCount(), 20);
    v->stop();
    frames(10);
    EXPECT_EQ(v->aliveParticleCount(), 20);
    // Stopping ends only the emission; the effect counts as playing while particles are alive.
    EXPECT_TRUE(v->isPlaying());
    // 55 frames after the stop make 1.1 s, longer than the 1 s lifetime of the youngest particle.
    frames(45);
    EXPECT_EQ(v->aliveParticleCount(), 0);
    EXPECT_FALSE(v->isPlaying());
}

TEST_F(FxFixture, EffectLoadsFromTemplateFields) {
    auto* info = eng::ComponentRegistry::instance().find("VisualEffect");
    ASSERT_NE(info, nullptr);
    auto j = eng::Json::parse(R"({"playOnAwake": false,
        "particles": {"startSpeed": [1, 2], "shape": "cone", "angle": 30},
        "bindings": [{"parameter": "size", "target": "startSize", "scale": 1}],
        "floats": [{"name": "size", "value": 0.5}]})");
    VisualEffect v;
    eng::LoadContext ctx;
    ASSERT_TRUE(info->loadFields(&v, *j, ctx)) << ctx.error;
    // Two numbers for a setting load as a random range between them.
    EXPECT_TRUE(v.particles.startSpeed.random);
    EXPECT_FLOAT_EQ(v.particles.angle, 30);
    ASSERT_EQ(v.bindings.size(), 1u);
    EXPECT_EQ(v.bindings[0].target, "startSize");
    EXPECT_FLOAT_EQ(v.getFloat("size"), 0.5f);
}

TEST_F(FxFixture, ABindingToAnUnknownSettingIsReported) {
    eng::Node* n = scene().createNode("splash");
    n->setActive(false);
    auto* v = n->addComponent<VisualEffect>();
    v->bindings = {{"speed", "velocity", 1, 0}};
    // The capture has to exist before the node is activated, since waking up is what reports the
    // binding.
    eng::log::Capture cap;
    n->setActive(true);
    EXPECT_TRUE(cap.contains("unknown setting \"velocity\""));
    v->setFloat("speed", 3);
    frames(10);  // and it is ignored: the emitter runs on its base settings
    ASSERT_GT(v->aliveParticleCount(), 0);
    // 5 is the speed with no startSpeed set; a factor of 3 would show as 15. Nothing calls play()
    // here, as playOnAwake is left alone.
    EXPECT_NEAR(v->particleList()[0].velocity.length(), 5, 1e-4);
}

}  // namespace
