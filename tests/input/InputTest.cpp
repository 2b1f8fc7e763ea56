// The input module driven through injected platform events, read back as the game reads it.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace {

using eng::InputAxis;
using eng::TouchPhase;
using eng::Vec2;

// A test injects events, runs a frame and then reads the state, since queued events take effect
// when the frame reads them. Each test gets a new engine and input module, so no key, finger or
// axis is left over from another.
struct InputFixture : ::testing::Test {
    InputFixture() : dir(std::filesystem::temp_directory_path() / "dr_input_test") {
        std::filesystem::create_directories(dir);
        engine = std::make_unique<eng::Engine>(test::testConfig(dir));
        // An axis moves by its rate times the frame time, so the expected values below rest on
        // this rate: 3 per second becomes 0.06 a frame.
        engine->time().setTargetFrameRate(50);  // 0.02 s frames
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
    }
    // The 0 is not the length of the frame: axes still advance by 0.02 s on each call.
    void frame() { engine->frame(0); }

    std::filesystem::path dir;
    std::unique_ptr<eng::Engine> engine;
    // The engine owns the module; this is a plain pointer to it, valid while the engine lives.
    eng::Input* input = nullptr;
};

// Both rates are per second: sensitivity while a key is held, gravity on the way back to 0. Snap
// and invert keep their defaults, and tests that need them set them on the result.
InputAxis keyAxis(const char* name, const char* pos, const char* neg, float sensitivity, float gravity) {
    InputAxis a;
    a.name = name;
    a.positive = pos;
    a.negative = neg;
    a.sensitivity = sensitivity;
    a.gravity = gravity;
    return a;
}

TEST_F(InputFixture, KeysArePressedHeldAndReleasedPerFrame) {
    input->injectKey("space", true);
    frame();
    EXPECT_TRUE(input->getKeyDown("space"));
    EXPECT_TRUE(input->getKey("Space"));  // names are case-insensitive
    EXPECT_FALSE(input->getKeyUp("space"));
    frame();
    EXPECT_FALSE(input->getKeyDown("space"));
    EXPECT_TRUE(input->getKey("space"));
    input->injectKey("space", false);
    frame();
    EXPECT_TRUE(input->getKeyUp("space"));
    EXPECT_FALSE(input->getKey("space"));

    // Pressed and released within one frame: down and up, never held.
    input->injectKey("4", true);
    // This key stays down while 4 is released, which shows that a release clears its own key and
    // no other.
    input->injectKey("2", true);
    input->injectKey("4", false);
    frame();
    EXPECT_TRUE(input->getKeyDown("4"));
    EXPECT_TRUE(input->getKeyUp("4"));
    EXPECT_FALSE(input->getKey("4"));
    EXPECT_TRUE(input->getKeyDown("2"));
    EXPECT_FALSE(input->getKeyDown("3"));
}

TEST_F(InputFixture, UnknownKeyNameIsReportedOnce) {
    eng::log::Capture cap;
    EXPECT_FALSE(input->getKey("no such key"));
    // The error belongs to the name, not to the call: asking for the same unknown key by another
    // method adds no second line, so polling it in each frame cannot flood the log.
    EXPECT_FALSE(input->getKeyDown("no such key"));
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
    EXPECT_TRUE(input->isKnownKey("left shift"));
}

TEST_F(InputFixture, KeyAxisRampsBySensitivityAndFallsByGravity) {
    input->setAxes({keyAxis("clutch", "q", "e", 3, 6)});
    input->injectKey("q", true);
    frame();  // 0.02 s at 3/s
    EXPECT_NEAR(input->getAxis("clutch"), 0.06f, 1e-5);
    EXPECT_FLOAT_EQ(input->getAxisRaw("clutch"), 1.0f);
    // With the first frame this makes 31 steps of 0.06, which would be 1.86 without the cap.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_FLOAT_EQ(input->getAxis("clutch"), 1.0f);  // capped at 1
    input->injectKey("q", false);
    // One step of gravity is 6 * 0.02 = 0.12, so the axis falls from 1 to 0.88, while the raw
    // value follows the key and drops to 0 at once.
    frame();  // back at 6/s
    EXPECT_NEAR(input->getAxis("clutch"), 0.88f, 1e-5);
    EXPECT_FLOAT_EQ(input->getAxisRaw("clutch"), 0.0f);
    // From 0.88 the axis needs eight steps of 0.12; the last one stops at 0 instead of
    // overshooting, and the remaining frames leave it there.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(input->getAxis("clutch"), 0.0f);
    input->injectKey("e", true);
    frame();
    EXPECT_NEAR(input->getAxis("clutch"), -0.06f, 1e-5);
}

TEST_F(InputFixture, SnapJumpsToZeroWhenTheOppositeKeyIsPressed) {
    InputAxis a = keyAxis("lean", "d", "a", 3, 3);
    a.snap = true;
    input->setAxes({a});
    input->injectKey("d", true);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_NEAR(input->getAxis("lean"), 0.6f, 1e-5);
    input->injectKey("d", false);
    input->injectKey("a", true);
    // The snap first drops 0.6 to 0, then the same frame takes its step to -0.06. Without it the
    // axis would read 0.54.
    frame();
    EXPECT_NEAR(input->getAxis("lean"), -0.06f, 1e-5);
}

TEST_F(InputFixture, AnInvertedKeyAxisRampsToMinusOneAndBack) {
    // Inverted, the positive key drives the axis toward -1 at the sensitivity, and gravity brings it back.
    InputAxis a = keyAxis("clutch", "q", "e", 3, 3);
    a.invert = true;
    input->setAxes({a});
    input->injectKey("q", true);
    frame();
    EXPECT_NEAR(input->getAxis("clutch"), -0.06f, 1e-5);
    EXPECT_FLOAT_EQ(input->getAxisRaw("clutch"), -1.0f);
    frame();
    EXPECT_NEAR(input->getAxis("clutch"), -0.12f, 1e-5);
    // In all 62 steps of 0.06 have been taken, so the cap also holds on the negative side.
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_FLOAT_EQ(input->getAxis("clutch"), -1.0f);
    input->injectKey("q", false);
    // Gravity pulls toward 0 and not toward a fixed sign, so from -1 the step is upward, to -0.94.
    frame();
    EXPECT_NEAR(input->getAxis("clutch"), -0.94f, 1e-5);
    EXPECT_FLOAT_EQ(input->getAxisRaw("clutch"), 0.0f);
}

TEST_F(InputFixture, WithoutSnapAReversedAxisMovesSmoothlyThroughZero) {
    // The clutch: no snap, so reversing walks back through 0 one step a frame, never jumping.
    for (bool invert : {false, true}) {
        // Equal rates of 5 give steps of 0.1 in both directions, so the walk down from 0.4 is as
        // even as the climb.
        InputAxis a = keyAxis("clutch", "q", "e", 5, 5);
        a.invert = invert;
        input->setAxes({a});
        float sign = invert ? -1.0f : 1.0f;
        input->injectKey("q", true);
        for (int i = 0; i < 4; ++i) frame();  // 4 x 0.1
        EXPECT_NEAR(input->getAxis("clutch"), 0.4f * sign, 1e-5);
        input->injectKey("q", false);
        input->injectKey("e", true);
        // The axis passes 0 without stopping there: the held negative key carries it on to -0.1 in
        // the next frame. The inverted pass expects the same values with the sign turned.
        float expect[] = {0.3f, 0.2f, 0.1f, 0.0f, -0.1f, -0.2f};
        for (float v : expect) {
            frame();
            EXPECT_NEAR(input->getAxis("clutch"), v * sign, 1e-5) << "invert " << invert;
        }
        // The axis needs two frames to return from -0.2 to 0; it must rest there before the next
        // pass reuses the name with invert set.
        input->injectKey("e", false);
        for (int i = 0; i < 10; ++i) frame();
    }
}

TEST_F(InputFixture, MouseAndWheelAxesScaleThisFramesMovement) {
    InputAxis mx, my, wheel;
    mx.name = "Mouse X", mx.type = eng::AxisType::Mouse, mx.axis = 0, mx.sensitivity = 0.1f;
    my.name = "Mouse Y", my.type = eng::AxisType::Mouse, my.axis = 1, my.sensitivity = 0.1f;
    wheel.name = "Mouse ScrollWheel", wheel.type = eng::AxisType::Wheel, wheel.axis = 1,
    wheel.sensitivity = 0.1f;
    input->setAxes({mx, my, wheel});
    // The pointer is placed in a frame of its own, so the jump to this position does not count as
    // movement in the frame measured below.
    input->injectMousePosition({100, 100});
    frame();
    // Moves within one frame add up to (40, -10). Scaled by 0.1 they read 4 and -1; the frame time
    // plays no part, and the result is not capped at 1 as a key axis is.
    input->injectMouseMove({30, -10});
    input->injectMouseMove({10, 0});
    input->injectMouseWheel({0, -1});
    frame();
    EXPECT_NEAR(input->getAxis("Mouse X"), 4.0f, 1e-5);
    EXPECT_NEAR(input->getAxis("Mouse Y"), -1.0f, 1e-5);
    EXPECT_NEAR(input->getAxis("Mouse ScrollWheel"), -0.1f, 1e-5);
    EXPECT_EQ(input->mousePosition(), (Vec2{140, 90}));  // px from the bottom-left corner
    frame();                                             // no movement: the mouse axes read 0 again
    EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(input->getAxis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(InputFixture, BindingsOfOneNameCombineByLargestMagnitude) {
    InputAxis mouse;
    mouse.name = "Mouse X", mouse.type = eng::AxisType::Mouse, mouse.sensitivity = 0.1f;
    InputAxis keys = keyAxis("Mouse X", "right", "left", 50, 50);  // reaches 1 in one frame
    input->setAxes({mouse, keys});
    input->injectMouseMove({-3, 0});  // -0.3 from the mouse
    input->injectKey("right", true);  // +1 from the keys
    frame();
    // The larger magnitude wins outright; adding the two would have given 0.7.
    EXPECT_FLOAT_EQ(input->getAxis("Mouse X"), 1.0f);
    input->injectKey("right", false);
    input->injectMouseMove({-3, 0});
    // Gravity of 50 takes the key binding from 1 to 0 in this one frame, so the mouse's -0.3 is
    // now the larger and keeps its sign.
    frame();
    EXPECT_NEAR(input->getAxis("Mouse X"), -0.3f, 1e-5);
}

TEST_F(InputFixture, UnknownAxisReadsZeroWithOneErrorLine) {
    eng::log::Capture cap;
    EXPECT_EQ(input->getAxis("Horizontal"), 0.0f);
    // The second read gives 0 again but adds no line to the log.
    EXPECT_EQ(input->getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(cap.count(eng::log::Level::Error), 1u);
}

TEST_F(InputFixture, TouchPhasesFollowTheFingerEvents) {
    engine->screen().setSize(1000, 500);
    // The device's finger id can be any number; the game sees the smallest free id instead, so 77
    // becomes 0 here.
    input->injectTouch(77, TouchPhase::Began, {100, 50});
    frame();
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input->getTouch(0).fingerId, 0);
    EXPECT_NEAR(input->getTouch(0).position.x, 100, 1e-3);
    EXPECT_NEAR(input->getTouch(0).position.y, 50, 1e-3);

    frame();
    // A finger without an event stays in the list, as Stationary with no movement, until it is
    // lifted or cancelled.
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input->getTouch(0).deltaPosition, (Vec2{0, 0}));

    input->injectTouch(77, TouchPhase::Moved, {110, 70});
    input->injectTouch(5, TouchPhase::Began, {600, 400});  // a second finger takes the next small id
    frame();
    ASSERT_EQ(input->touchCount(), 2);
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Moved);
    // The movement is measured from the position of the previous frame: from (100, 50) to (110,
    // 70).
    EXPECT_NEAR(input->getTouch(0).deltaPosition.x, 10, 1e-3);
    EXPECT_NEAR(input->getTouch(0).deltaPosition.y, 20, 1e-3);
    EXPECT_EQ(input->getTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(input->getTouch(1).fingerId, 1);

    input->injectTouch(77, TouchPhase::Ended, {110, 70});
    // The order matters: finger 77 has already ended, so the cancel that follows does not turn its
    // Ended into Canceled.
    input->injectTouch(5, TouchPhase::Canceled, {});
    frame();
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input->getTouch(1).phase, TouchPhase::Canceled);
    // A finished touch is shown for one frame with its last phase and then leaves the list.
    frame();
    EXPECT_EQ(input->touchCount(), 0);

    // A lifted finger's id is free again.
    input->injectTouch(9, TouchPhase::Began, {1, 1});
    frame();
    EXPECT_EQ(input->getTouch(0).fingerId, 0);
}

TEST_F(InputFixture, ATapWithinOneFrameIsSeenAsBeganThenEnded) {
    input->injectTouch(3, TouchPhase::Began, {10, 10});
    input->injectTouch(3, TouchPhase::Ended, {12, 10});
    // A touch has one phase a frame, so the lift is held back to the next frame. Without that,
    // code that polls phases would miss either the start or the end of the tap.
    frame();
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Began);
    frame();
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(input->touchCount(), 0);
}

namespace {

/// The frame's touches as "id:Phase" words, in order.
std::string touchesText(const eng::Input& in) {
    std::string out;
    for (const eng::Touch& t : in.touches())
        out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + eng::toString(t.phase);
    return out;
}

/// The frame's finger events the same way.
std::string eventsText(const eng::Input& in) {
    // Events come in the order they arrived and may name a touch several times in one frame,
    // whereas the touch list above has one entry with one phase for each touch.
    std::string out;
    for (const eng::TouchEvent& t : in.touchEvents())
        out += (out.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + eng::toString(t.phase);
    return out;
}

}  // namespace

TEST_F(InputFixture, EveryFingerEventOfAFrameCountsInOrder) {
    // A phone reuses a finger's id as soon as it is lifted, so one id can go up and down again before a
    // frame reads the events. Each case: fingers already down (device ids, each in its own earlier frame),
    // then one frame's events, then the touches of that frame and the next three.
    struct Event {
        // This is the device's id; the expected texts use the small ids the module hands out.
        int64_t finger;
        TouchPhase phase;
    };
    struct Case {
        const char* what;
        std::vector<int64_t> before;
        std::vector<Event> frame;
        const char* events;
        std::vector<const char*> touches;  // this frame, then the next ones
    };
    // In the first case finger 4 has id 0. Its lift still shows in this frame, so the new touch
    // cannot take 0 and gets 1; its own lift waits a frame. The events therefore list three
    // entries at once, while the touches read 0:Ended 1:Began, then 1:Ended, then nothing. In the
    // cancel case the event names one finger but ends both that are still down; the finger lifted
    // before it keeps its Ended.
    const Case cases[] = {
        {"up, down and up: two touches, both gone",
         {4},
         {{4, TouchPhase::Ended}, {4, TouchPhase::Began}, {4, TouchPhase::Ended}},
         "0:Ended 1:Began 1:Ended",
         {"0:Ended 1:Began", "1:Ended", ""}},
        {"down, up and down: the second touch stays down",
         {},
         {{4, TouchPhase::Began}, {4, TouchPhase::Ended}, {4, TouchPhase::Began}},
         "0:Began 0:Ended 1:Began",
         {"0:Began 1:Began", "0:Ended 1:Stationary", "1:Stationary"}},
        {"up and down: the new touch moves, the old one does not",
         {4},
         {{4, TouchPhase::Ended}, {4, TouchPhase::Began}, {4, TouchPhase::Moved}},
         "0:Ended 1:Began 1:Moved",
         {"0:Ended 1:Began", "1:Stationary"}},
        {"a cancel takes every finger that is down",
         {1, 2, 3},
         {{3, TouchPhase::Ended}, {2, TouchPhase::Canceled}},
         "2:Ended 0:Canceled 1:Canceled",
         {"0:Canceled 1:Canceled 2:Ended", ""}},
        {"a cancelled finger's later events are ignored",
         {1},
         {{1, TouchPhase::Canceled}, {1, TouchPhase::Moved}, {1, TouchPhase::Ended}},
         "0:Canceled",
         {"0:Canceled", ""}},
        {"a second down for a finger that is down keeps the first",
         {1},
         {{1, TouchPhase::Began}, {1, TouchPhase::Moved}},
         "0:Moved",
         {"0:Moved", "0:Stationary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int64_t f : c.before) {
            input->injectTouch(f, TouchPhase::Began, {10, 10});
            // A frame for each finger hands out the ids in the order listed and gets their Began
            // over with before the frame under test.
            frame();
        }
        for (const Event& e : c.frame) input->injectTouch(e.finger, e.phase, {20, 20});
        frame();
        // The events have to be read before the loop, as each turn of it runs another frame and so
        // clears them.
        EXPECT_EQ(eventsText(*input), c.events);
        for (const char* expected : c.touches) {
            EXPECT_EQ(touchesText(*input), expected);
            frame();
            EXPECT_EQ(eventsText(*input), "") << "each event is reported in one frame only";
        }
        // One frame reports the cancel and the second drops the touches. A finger left down would
        // keep its id and shift those expected in the next case.
        input->injectFocusLost();  // whatever is still down goes
        frame();
        frame();
        ASSERT_EQ(input->touchCount(), 0);
    }
}

TEST_F(InputFixture, ALostFocusCancelsEveryFinger) {
    input->injectTouch(1, TouchPhase::Began, {10, 10});
    input->injectTouch(2, TouchPhase::Began, {50, 10});
    frame();
    input->injectFocusLost();
    frame();
    EXPECT_EQ(touchesText(*input), "0:Canceled 1:Canceled");
    EXPECT_EQ(eventsText(*input), "0:Canceled 1:Canceled");
    EXPECT_TRUE(input->getMouseButtonUp(0)) << "the finger working the mouse lets go of it";
    // The cancelled finger is forgotten, so a Moved from it starts no touch; a new Began is
    // needed.
    input->injectTouch(1, TouchPhase::Moved, {20, 10});  // still on the glass: it must go down again
    frame();
    EXPECT_EQ(input->touchCount(), 0);
}

TEST_F(InputFixture, AFingerDownAndMovedWithinOneFrameStillBegins) {
    // A quick swipe onto a pad: down and moved before the frame reads them.
    engine->screen().setSize(1000, 500);
    input->injectTouch(8, TouchPhase::Began, {100, 100});
    input->injectTouch(8, TouchPhase::Moved, {130, 140});
    frame();
    ASSERT_EQ(input->touchCount(), 1);
    // The move does not replace Began, or a game waiting for the start of a touch would miss it.
    // The position is already the latest, and rawPosition keeps the point where the finger went
    // down.
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Began);
    EXPECT_NEAR(input->getTouch(0).position.x, 130, 1e-3);
    EXPECT_NEAR(input->getTouch(0).position.y, 140, 1e-3);
    EXPECT_NEAR(input->getTouch(0).rawPosition.x, 100, 1e-3);
    EXPECT_TRUE(input->getMouseButtonDown(0));
    input->injectTouch(8, TouchPhase::Moved, {150, 140});
    frame();
    EXPECT_EQ(input->getTouch(0).phase, TouchPhase::Moved);
    // The distance counts from 130, the position shown in the last frame, not from where the
    // finger first went down.
    EXPECT_NEAR(input->getTouch(0).deltaPosition.x, 20, 1e-3);
}

TEST_F(InputFixture, TheFirstFingerWorksTheMouseWhileEmulationIsOn) {
    input->injectTouch(1, TouchPhase::Began, {200, 300});
    frame();
    EXPECT_TRUE(input->getMouseButtonDown(0));
    EXPECT_EQ(input->mousePosition(), (Vec2{200, 300}));
    input->injectTouch(1, TouchPhase::Moved, {220, 300});
    frame();
    EXPECT_NEAR(input->mouseDelta().x, 20, 1e-3);
    EXPECT_TRUE(input->getMouseButton(0));

    // Switching the emulation off lets go of the button; touches are still reported.
    input->setSimulateMouseWithTouches(false);
    // The button is released by the call itself, with no frame in between.
    EXPECT_FALSE(input->getMouseButton(0));
    input->injectTouch(1, TouchPhase::Moved, {240, 300});
    frame();
    EXPECT_EQ(input->touchCount(), 1);
    // The touch has gone on to 240, but the mouse stays where the emulation left it.
    EXPECT_EQ(input->mousePosition(), (Vec2{220, 300}));
    // Switching back on does not press the button again for a finger that is already down, so
    // lifting it produces no button release.
    input->setSimulateMouseWithTouches(true);
    input->injectTouch(1, TouchPhase::Ended, {240, 300});
    frame();
    EXPECT_FALSE(input->getMouseButtonUp(0));  // it was never pressed again

    // A second finger does not take the mouse from the first; once the first is up, the next one down does.
    input->injectTouch(2, TouchPhase::Began, {10, 10});
    // Both go down in one frame, and the earlier event decides which finger gets the mouse.
    input->injectTouch(3, TouchPhase::Began, {500, 500});
    frame();
    EXPECT_LT(eng::distance(input->mousePosition(), {10, 10}), 1e-3f);
    input->injectTouch(3, TouchPhase::Moved, {520, 500});
    input->injectTouch(2, TouchPhase::Ended, {10, 10});
    frame();
    EXPECT_TRUE(input->getMouseButtonUp(0));
    // Finger 3 stays down after the first one lifts but does not inherit the mouse, which would
    // make the pointer jump across the screen. The mouse waits for a new Began, here from finger
    // 4.
    input->injectTouch(3, TouchPhase::Moved, {530, 500});
    frame();
    EXPECT_LT(eng::distance(input->mousePosition(), {10, 10}), 1e-3f);  // down from before: not the mouse
    input->injectTouch(4, TouchPhase::Began, {60, 70});
    frame();
    EXPECT_TRUE(input->getMouseButtonDown(0));
    EXPECT_LT(eng::distance(input->mousePosition(), {60, 70}), 1e-3f);
}

TEST_F(InputFixture, QuitEventStopsTheEngine) {
    input->injectQuit();
    frame();
    EXPECT_TRUE(engine->quitting());
}

TEST_F(InputFixture, FilesDroppedOnTheWindowAreThereForOneFrame) {
    EXPECT_TRUE(input->droppedFiles().empty());
    // Two drops before one frame are both kept, in order, and the paths come through unchanged,
    // with their non-ASCII letters, backslashes and spaces.
    input->injectDrop("/home/rider/下载/山路.drmap");
    input->injectDrop("C:\\maps\\a b.drmap");
    frame();
    EXPECT_EQ(input->droppedFiles(),
              (std::vector<std::string>{"/home/rider/下载/山路.drmap", "C:\\maps\\a b.drmap"}));
    frame();
    EXPECT_TRUE(input->droppedFiles().empty()) << "a drop is seen in one frame only";
}

TEST(InputAxisConfig, ReadsBindingsAndRejectsBadOnes) {
    auto j = eng::Json::parse(R"({"axes": [
        {"name": "clutch", "type": "key", "positive": "q", "negative": "e", "sensitivity": 2, "gravity": 4, "snap": true},
        {"name": "Mouse ScrollWheel", "type": "wheel", "axis": 1, "sensitivity": 0.1},
        {"name": "Mouse X", "type": "gamepad", "gamepadAxis": "rightx", "deadZone": 0.2, "gamepad": 0},
        {"name": "bad", "type": "joystick"},
        {"name": "worse", "sensitivity": "high"}]})");
    ASSERT_TRUE(j);
    eng::log::Capture cap;
    // A bad entry is left out with one error line and the rest are still read: of five entries,
    // the unknown type and the sensitivity given as text go, leaving three in their original
    // order.
    auto axes = InputAxis::listFromJson(*j, "input.json");
    ASSERT_EQ(axes.size(), 3u);
    EXPECT_EQ(axes[0].type, eng::AxisType::Key);
    EXPECT_TRUE(axes[0].snap);
    EXPECT_FLOAT_EQ(axes[0].gravity, 4);
    EXPECT_EQ(axes[1].type, eng::AxisType::Wheel);
    EXPECT_EQ(axes[1].axis, 1);
    EXPECT_EQ(axes[2].type, eng::AxisType::Gamepad);
    EXPECT_EQ(axes[2].gamepadAxis, "rightx");
    EXPECT_FLOAT_EQ(axes[2].deadZone, 0.2f);
    EXPECT_EQ(cap.count(eng::log::Level::Error), 2u);
}

TEST(InputAxisConfig, TheGamesConfigHasTheDrivingAxes) {
    eng::log::Capture cap;
    eng::Engine e(test::testConfig(std::filesystem::temp_directory_path() / "dr_input_test"));
    // No axes are set here: the module must have them from the game's own config as soon as it is
    // added. The log capture starts before that, so errors from reading the config are counted
    // too.
    auto& in = e.addModule(std::make_unique<eng::Input>(e));
    for (const char* name : {"Mouse X", "Mouse Y", "Mouse ScrollWheel", "clutch"})
        EXPECT_TRUE(in.hasAxis(name)) << name;
    EXPECT_EQ(cap.count(eng::log::Level::Error), 0u);  // every key name in it is known
}

}  // namespace
