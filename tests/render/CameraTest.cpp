// Orthographic camera conversions between screen pixels and world points.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace {

constexpr float kTol = 1e-3f;

eng::EngineConfig config() {
    return test::testConfig(std::filesystem::temp_directory_path() / "dr_render_camera");
}

// Puts a camera at (3, 2, -10) with half height 5, so the view is 10 units high around (3, 2). The
// expected values in the tests assume a 1920 x 1080 screen until one calls setSize. The engine is
// a member and so exists before SetUp uses its scene.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        node = e.scene().createNode("cam");
        node->setTag("MainCamera");
        node->setPosition({3, 2, -10});
        cam = node->addComponent<eng::Camera>();
        cam->orthographicSize = 5;
    }
    eng::Engine e{config()};
    eng::Node* node = nullptr;
    eng::Camera* cam = nullptr;
};

void expectNear(eng::Vec3 a, eng::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, kTol);
    EXPECT_NEAR(a.y, b.y, kTol);
    EXPECT_NEAR(a.z, b.z, kTol);
}

TEST_F(CameraTest, ScreenPointsMapToTheViewRectangle) {
    // Half the view width is the half height times the aspect ratio, about 8.889, so x runs from
    // about -5.889 to 11.889 and y from -3 to 7.
    const float hw = 5.0f * 1920 / 1080;
    // Screen z is the distance in front of the camera: world z is -10 plus it, so 100 gives 90 and
    // 0 gives the camera's own -10. In the last row 1440 lies halfway from centre to right edge
    // and 270 halfway down to the bottom, hence y 2 - 2.5 = -0.5.
    struct Case {
        eng::Vec3 screen, world;
    } cases[] = {
        {{960, 540, 100}, {3, 2, 90}},       // centre, at depth 100 in front of the camera
        {{0, 0, 10}, {3 - hw, -3, 0}},       // bottom left, on the z = 0 plane
        {{1920, 1080, 10}, {3 + hw, 7, 0}},  // top right
        {{1440, 270, 0}, {3 + hw / 2, -0.5f, -10}},
    };
    for (auto& c : cases) {
        expectNear(cam->screenToWorldPoint(c.screen), c.world);
        expectNear(cam->worldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(CameraTest, FollowsItsObjectAndZoom) {
    node->setPosition({-4, 1, -10});
    cam->orthographicSize = 2.5f;
    // The top centre of the screen is the camera's y plus the half height: 1 + 2.5 = 3.5.
    expectNear(cam->screenToWorldPoint({960, 1080, 10}), {-4, 3.5f, 0});
    e.screen().setSize(1280, 720);  // same aspect, fewer pixels: same world view
    expectNear(cam->screenToWorldPoint({640, 720, 10}), {-4, 3.5f, 0});
}

TEST_F(CameraTest, RotatedCameraTurnsTheScreen) {
    node->setRotation(eng::Quat::fromAngleZ(90));
    // Screen right is the camera's local +x, which now points to world +y.
    expectNear(cam->screenToWorldPoint({1920, 540, 10}), {3, 2 + 5.0f * 1920 / 1080, 0});
    // This point is off the view axis and 15 units in front of the camera, so the round trip has
    // to restore x, y and depth under rotation.
    eng::Vec3 w{1, -1, 5};
    expectNear(cam->screenToWorldPoint(cam->worldToScreenPoint(w)), w);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(eng::Camera::main(e.scene()), cam);
    auto* other = e.scene().createNode("other");
    auto* second = other->addComponent<eng::Camera>();
    EXPECT_EQ(eng::Camera::main(e.scene()), cam);  // untagged
    other->setTag("MainCamera");
    node->setActive(false);
    EXPECT_EQ(eng::Camera::main(e.scene()), second);
    other->setActive(false);
    EXPECT_EQ(eng::Camera::main(e.scene()), nullptr);
    // The first camera comes back before the other engine is asked, so a null answer there cannot
    // come from this scene having no active camera.
    node->setActive(true);
    test::TempDir dir;
    auto elsewhere = test::makeEngine(dir);
    EXPECT_EQ(eng::Camera::main(elsewhere->scene()), nullptr)
        << "another engine's scene has cameras of its own";
    EXPECT_EQ(eng::Camera::main(e.scene()), cam);
}

}  // namespace
