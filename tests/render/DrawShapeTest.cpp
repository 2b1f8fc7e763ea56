// Named draw shapes: a shader that names a registered shape hands a sprite renderer's rectangle to it, a
// name nobody registered (or no name at all) leaves the rectangle's one quad, and a name registers once.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/DrawShapes.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace {

using eng::Vec2;

/// Cuts the rectangle into its left and right halves, the right half tinted by the "_Tint" override.
void twoHalves(eng::DrawList& list, const eng::DrawState& state, const eng::Mat4& m, eng::Rect r,
               eng::Vec4 uv, eng::Color c) {
    const eng::ShaderParams::Value* tint = state.param("_Tint");
    const float right = tint && std::holds_alternative<float>(*tint) ? std::get<float>(*tint) : 1.0f;
    const float half = r.width / 2;
    eng::Vertex v[4];
    eng::DrawList::corners(m, {r.x, r.y, half, r.height}, uv, c, v);
    list.addQuad(state, v);
    eng::DrawList::corners(m, {r.x + half, r.y, half, r.height}, uv, c * right, v);
    list.addQuad(state, v);
}

void nothing(eng::DrawList&, const eng::DrawState&, const eng::Mat4&, eng::Rect, eng::Vec4, eng::Color) {}

DR_DRAW_SHAPE(testTwoHalves, twoHalves);

class DrawShapeTest : public ::testing::Test {
protected:
    /// Loads Shaders/<name> from a JSON whose "shape" entry is shapeJson (empty: none).
    std::shared_ptr<eng::Shader> shader(const std::string& name, const std::string& shapeJson) {
        root.write("Shaders/plain.vert", "#version 300 es\nvoid main() {}\n");
        root.write("Shaders/plain.frag", "#version 300 es\nvoid main() {}\n");
        std::string json = R"({"vertex": "plain.vert", "fragment": "plain.frag")";
        if (!shapeJson.empty()) json += R"(, "shape": )" + shapeJson;
        root.write("Shaders/" + name + ".json", json + "}");
        return engine->assets().load<eng::Shader>("Shaders/" + name);
    }

    /// The quads a 2 × 1 sprite renderer at (10, 5) adds when drawn with the shader.
    eng::DrawList draw(const std::shared_ptr<eng::Shader>& s, float tint) {
        auto* n = engine->scene().createNode("piece");
        n->setPosition({10, 5, 0});
        n->setLocalScale({2, 1, 1});
        auto* r = n->addComponent<eng::SpriteRenderer>();
        r->sharedMaterial = eng::Material::create(s);
        eng::MaterialPropertyBlock block;
        block.setFloat("_Tint", tint);
        r->setPropertyBlock(block);
        eng::DrawList list;
        r->draw(list, *camera);
        return list;
    }

    test::TempDir data, root;
    std::unique_ptr<eng::Engine> engine = test::makeEngine(data, root.path());
    eng::Camera* camera = engine->scene().createNode("cam")->addComponent<eng::Camera>();
};

TEST_F(DrawShapeTest, AShaderNamingAShapeHandsTheRectangleToIt) {
    eng::log::Capture logs;
    auto s = shader("Halves", R"("testTwoHalves")");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->shape(), &twoHalves);
    EXPECT_EQ(logs.count(eng::log::Level::Warning), 0u);

    eng::DrawList list = draw(s, 0.5f);
    ASSERT_EQ(list.size(), 2u);
    // The unit square around the object's origin, scaled 2 × 1: x 9..11, y 4.5..5.5, cut at x 10.
    const float left[2][2] = {{9, 10}, {10, 11}};
    for (size_t q = 0; q < 2; ++q) {
        const eng::DrawList::Item& item = list.items()[q];
        EXPECT_EQ(item.state.shader, s.get());
        const eng::Vertex* v = &list.vertices()[item.firstVertex];
        EXPECT_FLOAT_EQ(v[0].x, left[q][0]) << "quad " << q;
        EXPECT_FLOAT_EQ(v[1].x, left[q][1]) << "quad " << q;
        EXPECT_FLOAT_EQ(v[0].y, 4.5f);
        EXPECT_FLOAT_EQ(v[2].y, 5.5f);
    }
    // The renderer's overrides reach the shape through the draw state.
    EXPECT_FLOAT_EQ(list.vertices()[list.items()[1].firstVertex].r, 0.5f);
}

TEST_F(DrawShapeTest, WithoutAKnownShapeTheRectangleIsOneQuad) {
    struct Case {
        const char* shape;    // the JSON value of "shape", empty for none
        const char* warning;  // what the warning line says, nullptr for none
    } cases[] = {
        {"", nullptr},
        {R"("noSuchShape")", R"(no shape is named "noSuchShape")"},
        {"42", "\"shape\" should name a shape"},
    };
    int k = 0;
    for (const Case& c : cases) {
        eng::log::Capture logs;
        auto s = shader("Plain" + std::to_string(k++), c.shape);
        ASSERT_TRUE(s) << c.shape;
        EXPECT_EQ(s->shape(), nullptr) << c.shape;
        EXPECT_EQ(logs.count(eng::log::Level::Warning), c.warning ? 1u : 0u) << c.shape;
        if (c.warning) {
            EXPECT_TRUE(logs.contains(c.warning)) << c.shape;
        }
        EXPECT_EQ(draw(s, 1).size(), 1u) << c.shape;
    }
}

TEST(DrawShapes, ANameIsTakenOnce) {
    eng::log::Capture logs;
    EXPECT_FALSE(eng::DrawShapes::instance().add("testTwoHalves", &nothing, "again.cpp"));
    EXPECT_EQ(eng::DrawShapes::instance().find("testTwoHalves"), &twoHalves);
    EXPECT_TRUE(logs.contains("again.cpp: draw shape name \"testTwoHalves\" is already taken"));
    EXPECT_EQ(eng::DrawShapes::instance().find("testNobody"), nullptr);
}

}  // namespace
