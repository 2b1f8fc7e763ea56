// The driving-input mapping: desktop keys and axes, the brake ramp, the touch panel's drags, and a gamepad
// driven end to end through a virtual game controller.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "bike/DriveInput.h"
#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualGamepad.h"

namespace {

struct Desktop : ::testing::Test {
    explicit Desktop(bool headless = true) {
        eng::EngineConfig cfg = test::testConfig(dir.path(), headless);
        cfg.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = std::make_unique<eng::Engine>(cfg);
        engine->time().setTargetFrameRate(50);  // 0.02 s frames
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
    }
    DriveCommand frame() {
        engine->frame(0);
        return DriveInput::desktop(*input, engine->time().deltaTime(), 0.2f, 1, brakeHeld, brakeLevel);
    }
    void key(const char* name, bool down) { input->injectKey(name, down); }

    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    eng::Input* input = nullptr;
    bool brakeHeld = false;  // the desktop brake key's state, as the game controller keeps it
    float brakeLevel = 0;
};

}  // namespace

TEST_F(Desktop, TheHighestDigitPressedThisFrameIsTheGear) {
    key("2", true);
    key("4", true);
    EXPECT_EQ(frame().gear, 4);
    EXPECT_EQ(frame().gear, -1);  // still held, not pressed this frame
    key("2", false);
    key("4", false);
    key("3", true);
    EXPECT_EQ(frame().gear, 3);
}

TEST_F(Desktop, TheBrakeKeyRampsBothBrakesUpAndDown) {
    key("space", true);
    DriveCommand c;
    for (int i = 0; i < 5; ++i) c = frame();  // 0.1 s held
    EXPECT_NEAR(brakeLevel, 0.5f, 1e-5);
    EXPECT_NEAR(c.hudBrake, 0.5f, 1e-5);
    EXPECT_NEAR(c.rearBrake, 0.5f, 1e-5);
    EXPECT_NEAR(c.frontBrake, 0.5f, 1e-5);
    key("space", false);
    for (int i = 0; i < 5; ++i) c = frame();
    EXPECT_NEAR(brakeLevel, 0, 1e-5);
    EXPECT_FALSE(brakeHeld);
    // Pressed and released within one frame: the switch stays off.
    key("space", true);
    key("space", false);
    frame();
    EXPECT_FALSE(brakeHeld);
    EXPECT_EQ(brakeLevel, 0);
}

TEST_F(Desktop, ABrakeKeyLetGoWhileThePanelHeldTheRunReleasesTheBrake) {
    key("space", true);
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(brakeHeld);
    key("space", false);
    for (int i = 0; i < 3; ++i) engine->frame(0);  // frames of the result panel: no mapping runs
    frame();                                       // the revived run's first frame
    EXPECT_FALSE(brakeHeld);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(brakeLevel, 0);
}

TEST_F(Desktop, KeyboardAloneWorksThrottleLeanAndClutch) {
    key("w", true);
    key("right", true);
    key("e", true);
    DriveCommand c;
    for (int i = 0; i < 10; ++i) c = frame();
    EXPECT_GT(c.throttle, 0);  // W opens
    EXPECT_FLOAT_EQ(c.hudThrottle, c.throttle);
    EXPECT_GT(c.leanX, 0);                    // leaning forward
    EXPECT_GT(c.clutch, 0);                   // E lets the clutch out...
    EXPECT_FLOAT_EQ(c.hudClutch, -c.clutch);  // ...and the HUD lever shows it the other way round
    key("w", false);
    key("s", true);
    key("e", false);
    key("q", true);
    c = frame();
    EXPECT_LT(c.throttle, 0);
    EXPECT_LT(c.clutch, 0);
}

TEST(DriveInputTouch, TheTouchPanelsDragsAndButtons) {
    TouchDrive p;
    p.throttleDrag = {0, 10};
    p.clutchDrag = {0, 20};
    p.leanDrag = {30, -10};
    p.rearBrake = 0.25f;
    p.frontBrake = 0.75f;
    p.gear = 5;
    DriveCommand c = DriveInput::touch(p);
    EXPECT_FLOAT_EQ(c.throttle, 0.02f);
    EXPECT_FLOAT_EQ(c.hudThrottle, 0.02f);
    EXPECT_FLOAT_EQ(c.clutch, 0.14f);  // 0.007 per pixel upward
    EXPECT_FLOAT_EQ(c.hudClutch, -0.14f);
    EXPECT_FLOAT_EQ(c.leanX, 3);
    EXPECT_FLOAT_EQ(c.leanY, -1);
    EXPECT_FLOAT_EQ(c.rearBrake, 0.25f);
    EXPECT_FLOAT_EQ(c.frontBrake, 0.75f);
    EXPECT_FLOAT_EQ(c.hudBrake, 0.75f);
    EXPECT_EQ(c.gear, 5);
    EXPECT_EQ(DriveInput::touch(TouchDrive{}).throttle, 0);  // a resting finger changes nothing
}

TEST(DriveInputMode, DesktopOnEveryDesktopTouchOnThePhonesNothingElsewhere) {
    struct Row {
        const char* platform;
        DriveInput::Mode mode;
    } rows[] = {{"WindowsPlayer", DriveInput::Mode::Desktop},
                {"WindowsEditor", DriveInput::Mode::Desktop},
                {"LinuxPlayer", DriveInput::Mode::Desktop},
                {"LinuxEditor", DriveInput::Mode::Desktop},
                {"OSXPlayer", DriveInput::Mode::Desktop},
                {"Android", DriveInput::Mode::Touch},
                {"IPhonePlayer", DriveInput::Mode::Touch},
                {"WebGLPlayer", DriveInput::Mode::None},
                {"PS4", DriveInput::Mode::None}};
    for (const Row& r : rows)
        EXPECT_EQ(DriveInput::modeFor(eng::Platform(r.platform, "/tmp")), r.mode) << r.platform;
}

TEST(DriveInputRamp, ABrakeLevelRampsOverItsTimeAndWithoutOneIsASwitch) {
    struct Row {
        float level;
        bool held;
        float time, dt;
        float after;
    } rows[] = {
        {0, true, 0.2f, 0.02f, 0.1f},      {0.95f, true, 0.2f, 0.02f, 1},   // up, and no further than 1
        {0.5f, false, 0.2f, 0.05f, 0.25f}, {0.05f, false, 0.2f, 0.02f, 0},  // down, and no lower than 0
        {0.3f, true, 0, 0.02f, 1},         {0.3f, false, 0, 0.02f, 0},      // no ramp time: a switch
        {0.3f, true, -1, 0.02f, 1},        {0.3f, false, std::nanf(""), 0.02f, 0},
        {0.4f, true, 0.2f, 0, 0.4f},  // no time passed
    };
    for (const Row& r : rows)
        EXPECT_NEAR(DriveInput::ramp(r.level, r.held, r.time, r.dt), r.after, 1e-6)
            << r.level << (r.held ? " held" : " free") << " over " << r.time << " s for " << r.dt << " s";
}

namespace {

/// A windowless engine with gamepad support and one virtual game controller attached.
struct Gamepad : Desktop {
    Gamepad() : Desktop((setenv("SDL_VIDEODRIVER", "dummy", 0), false)) {
        pad = std::make_unique<eng::VirtualGamepad>();
        engine->frame(0);  // the pad is connected
    }
    std::unique_ptr<eng::VirtualGamepad> pad;
};

}  // namespace

TEST_F(Gamepad, TriggersStickAndShouldersRideTheBike) {
    ASSERT_TRUE(pad->ok()) << pad->error();
    ASSERT_EQ(input->gamepadCount(), 1);
    pad->setAxis("righttrigger", 1);
    pad->setAxis("leftx", 1);
    pad->setButton("rightshoulder", true);
    DriveCommand c;
    for (int i = 0; i < 5; ++i) c = frame();
    EXPECT_GT(c.throttle, 0);  // right trigger opens
    EXPECT_GT(c.leanX, 0.9f);
    EXPECT_GT(c.clutch, 0);  // right shoulder lets the clutch out

    // The same path into a bike: one command per frame.
    eng::Node* n = engine->scene().createNode("bike");
    MotoControl* m = n->addComponent<MotoControl>();
    DriveInput::drive(*m, c);
    EXPECT_FLOAT_EQ(m->Throttle, 10);
    EXPECT_GT(m->Clutch, 0);

    pad->setAxis("righttrigger", 0);
    pad->setAxis("lefttrigger", 1);
    pad->setButton("rightshoulder", false);
    pad->setButton("dpup", true);
    pad->setButton("x", true);
    c = frame();
    EXPECT_LT(c.throttle, 0);  // left trigger closes
    EXPECT_EQ(c.gear, 2);      // d-pad up from first
    EXPECT_TRUE(brakeHeld);
    EXPECT_GT(c.rearBrake, 0);
}
