// The driving-input mapping: desktop keys and axes, the brake ramp, the touch panel's drags, and a gamepad
// driven end to end through SDL's virtual joystick.
#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "game/DriveInput.h"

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
        return drive.desktop(*input, engine->time().deltaTime(), 0.2f, 1);
    }
    void key(const char* name, bool down) { input->injectKey(name, down); }

    test::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    eng::Input* input = nullptr;
    DriveInput drive;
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
    EXPECT_NEAR(drive.windowsBrake, 0.5f, 1e-5);
    EXPECT_NEAR(c.brakeT, 0.5f, 1e-5);
    EXPECT_NEAR(c.bbrake, 0.5f, 1e-5);
    EXPECT_NEAR(c.fbrake, 0.5f, 1e-5);
    key("space", false);
    for (int i = 0; i < 5; ++i) c = frame();
    EXPECT_NEAR(drive.windowsBrake, 0, 1e-5);
    EXPECT_FALSE(drive.windowsBrakeSwitch);
    // Pressed and released within one frame: the switch stays off.
    key("space", true);
    key("space", false);
    frame();
    EXPECT_FALSE(drive.windowsBrakeSwitch);
    EXPECT_EQ(drive.windowsBrake, 0);
}

TEST_F(Desktop, KeyboardAloneWorksThrottleLeanAndClutch) {
    key("w", true);
    key("right", true);
    key("e", true);
    DriveCommand c;
    for (int i = 0; i < 10; ++i) c = frame();
    EXPECT_GT(c.throttle, 0);  // W opens
    EXPECT_FLOAT_EQ(c.throttleT, c.throttle);
    EXPECT_GT(c.mouseXT, 0);                // leaning forward
    EXPECT_GT(c.clutch, 0);                 // E lets the clutch out...
    EXPECT_FLOAT_EQ(c.clutchT, -c.clutch);  // ...and the HUD lever shows it the other way round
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
    p.throttleMove = {0, 10};
    p.clutchMove = {0, 20};
    p.MoveLMove = {30, -10};
    p.BbrakePower = 0.25f;
    p.FbrakePower = 0.75f;
    p.GGear = 5;
    DriveCommand c = DriveInput::touch(p);
    EXPECT_FLOAT_EQ(c.throttle, 0.02f);
    EXPECT_FLOAT_EQ(c.throttleT, 0.02f);
    EXPECT_FLOAT_EQ(c.clutch, 0.14f);  // 0.007 per pixel upward
    EXPECT_FLOAT_EQ(c.clutchT, -0.14f);
    EXPECT_FLOAT_EQ(c.mouseXT, 3);
    EXPECT_FLOAT_EQ(c.mouseYT, -1);
    EXPECT_FLOAT_EQ(c.bbrake, 0.25f);
    EXPECT_FLOAT_EQ(c.fbrake, 0.75f);
    EXPECT_FLOAT_EQ(c.brakeT, 0.75f);
    EXPECT_EQ(c.gear, 5);
    EXPECT_EQ(DriveInput::touch(TouchDrive{}).throttle, 0);  // a resting finger changes nothing
}

TEST(DriveInputMode, DesktopOnEveryDesktopTouchOnThePhones) {
    struct Row {
        const char* platform;
        DriveInput::Mode mode;
    } rows[] = {{"WindowsPlayer", DriveInput::Mode::Desktop}, {"WindowsEditor", DriveInput::Mode::Desktop},
                {"LinuxPlayer", DriveInput::Mode::Desktop},   {"OSXPlayer", DriveInput::Mode::Desktop},
                {"Android", DriveInput::Mode::Touch},         {"IPhonePlayer", DriveInput::Mode::Touch}};
    for (const Row& r : rows)
        EXPECT_EQ(DriveInput::modeFor(eng::Platform(r.platform, "/tmp")), r.mode) << r.platform;
}

namespace {

/// A windowless engine with gamepad support and one virtual game controller attached.
struct Gamepad : Desktop {
    Gamepad() : Desktop((setenv("SDL_VIDEODRIVER", "dummy", 0), false)) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joy = SDL_JoystickOpen(index);
        engine->frame(0);  // the pad is connected
    }
    ~Gamepad() override {
        if (joy) SDL_JoystickClose(joy);
        if (index >= 0) SDL_JoystickDetachVirtual(index);
    }
    int index = -1;
    SDL_Joystick* joy = nullptr;
};

}  // namespace

TEST_F(Gamepad, TriggersStickAndShouldersRideTheBike) {
    ASSERT_NE(joy, nullptr) << SDL_GetError();
    ASSERT_EQ(input->gamepadCount(), 1);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 1);
    DriveCommand c;
    for (int i = 0; i < 5; ++i) c = frame();
    EXPECT_GT(c.throttle, 0);  // right trigger opens
    EXPECT_GT(c.mouseXT, 0.9f);
    EXPECT_GT(c.clutch, 0);  // right shoulder lets the clutch out

    // The same path into a bike: one command per frame.
    eng::Node* n = engine->scene().createNode("bike");
    MotoControl* m = n->addComponent<MotoControl>();
    DriveInput::drive(*m, c);
    EXPECT_FLOAT_EQ(m->Throttle, 10);
    EXPECT_GT(m->Clutch, 0);

    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 0);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 1);
    c = frame();
    EXPECT_LT(c.throttle, 0);  // left trigger closes
    EXPECT_EQ(c.gear, 2);      // d-pad up from first
    EXPECT_TRUE(drive.windowsBrakeSwitch);
    EXPECT_GT(c.bbrake, 0);
}
