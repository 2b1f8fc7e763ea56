// A renderer's property source: asked for the overrides right before each draw and each read of them,
// never between (a headless frame asks nothing), and only while the component that is the source lives and
// is active and enabled.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/PropertySource.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

/// Writes "_Value" = value into the block each time it is asked, and counts the times.
class ValueSource : public eng::Component, public eng::PropertySource {
public:
    float value = 1;
    int* asked = nullptr;  // counts the times it was asked (outlives the component)
    void refreshProperties(eng::MaterialPropertyBlock& block) override {
        ++*asked;
        block.setFloat("_Value", value);
    }
};

class PropertySourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* n = engine->scene().createNode("sprite");
        renderer = n->addComponent<eng::SpriteRenderer>();
        renderer->sprite = eng::Sprite::create(eng::Texture::solid(4, 4, {1, 1, 1, 1}));
        source = n->addComponent<ValueSource>();
        source->asked = &asked;
        renderer->setPropertySource(source, source);
    }
    float read() const {
        eng::MaterialPropertyBlock b;
        renderer->getPropertyBlock(b);
        return b.getFloat("_Value", -1);
    }
    float drawn() {
        eng::DrawList list;
        renderer->draw(list, *camera);
        if (list.items().empty()) return -2;
        const eng::ShaderParams::Value* v = list.items()[0].state.param("_Value");
        return v && std::holds_alternative<float>(*v) ? std::get<float>(*v) : -1;
    }

    test::TempDir data;
    std::unique_ptr<eng::Engine> engine = test::makeEngine(data);
    eng::Camera* camera = engine->scene().createNode("cam")->addComponent<eng::Camera>();
    eng::SpriteRenderer* renderer = nullptr;
    ValueSource* source = nullptr;
    int asked = 0;
};

TEST_F(PropertySourceTest, IsAskedRightBeforeEachDrawAndEachReadAndNeverInAFrame) {
    for (int i = 0; i < 10; ++i) engine->frame(0);
    EXPECT_EQ(asked, 0) << "a frame that draws nothing asks nothing";
    source->value = 3;
    EXPECT_FLOAT_EQ(drawn(), 3);
    source->value = 4;
    EXPECT_FLOAT_EQ(read(), 4);
    EXPECT_TRUE(renderer->hasPropertyBlock());
    EXPECT_EQ(asked, 3);
}

TEST_F(PropertySourceTest, OnlyWhileTheSourceIsOnAndAlive) {
    EXPECT_FLOAT_EQ(read(), 1);
    source->setEnabled(false);
    source->value = 5;
    EXPECT_FLOAT_EQ(read(), 1) << "switched off: the overrides stay as they were";
    source->setEnabled(true);
    EXPECT_FLOAT_EQ(drawn(), 5);
    // Replaced by hand in between: the source writes over it again at the next use.
    renderer->setPropertyBlock({});
    EXPECT_FLOAT_EQ(read(), 5);
    renderer->setPropertySource(nullptr, nullptr);
    source->value = 6;
    EXPECT_FLOAT_EQ(read(), 5) << "no source any more";
    renderer->setPropertySource(source, source);
    engine->scene().destroy(source);
    engine->frame(0);
    const int before = asked;
    EXPECT_FLOAT_EQ(drawn(), 5) << "the source is gone; the renderer keeps the last overrides";
    EXPECT_EQ(asked, before);
}

}  // namespace
