// The touch panel with injected touches: which pad a finger takes, the pads' edges, finger tracking and
// release, the brake ramps and the platforms that show the pads.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <array>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"

namespace {

using eng::TouchPhase;
using eng::Vec2;

// A 1024 x 512 screen seen one world unit per pixel (sizes whose fractions are exact, so injected touches
// land on the very pixel); each pad's rect is given in screen px from the bottom left. The throttle pad
// overlaps the clutch pad's right half, so a finger there can fall through to it.
//   clutch   [100, 300) x [100, 400)
//   throttle [200, 400) x [100, 400)
//   lean     [600, 980) x [50, 430)
const char* kScene = R"({"name": "Touch", "objects": [
 {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
  "components": [{"type": "Camera", "orthographicSize": 256}]},
 {"name": "Canvas", "components": [{"type": "Canvas", "uiScaleMode": 0}], "children": [
  {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
    {"type": "MultiTouchButtonMonitor", "brakeButton": "Canvas/Panel/brake", "frontButton": "Canvas/Panel/front",
     "clutchButton": "Canvas/Panel/clutch", "throttleButton": "Canvas/Panel/throttle",
     "MoveLButton": "Canvas/Panel/lean", "addButton": "Canvas/Panel/add", "subButton": "Canvas/Panel/sub",
     "TextMesh": "Canvas/Panel/diagnostic", "timeTextMesh": "Canvas/Panel/time"}],
   "children": [
   {"name": "clutch", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "anchoredPosition": [100, 100], "sizeDelta": [200, 300]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "throttle", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "anchoredPosition": [200, 100], "sizeDelta": [200, 300]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "lean", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "anchoredPosition": [600, 50], "sizeDelta": [380, 380]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "brake", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button",
     "onPress": [{"target": "Canvas/Panel", "component": "MultiTouchButtonMonitor", "method": "BReleaseBrakeDo"}],
     "onRelease": [{"target": "Canvas/Panel", "component": "MultiTouchButtonMonitor", "method": "BReleaseBrakeUp"}]}]},
   {"name": "front", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
     "anchoredPosition": [420, 420], "sizeDelta": [80, 80]}, {"type": "Image"}, {"type": "Button",
     "onPress": [{"target": "Canvas/Panel", "component": "MultiTouchButtonMonitor", "method": "FReleaseBrakeDo"}],
     "onRelease": [{"target": "Canvas/Panel", "component": "MultiTouchButtonMonitor", "method": "FReleaseBrakeUp"}]}]},
   {"name": "add", "components": [{"type": "RectTransform", "anchoredPosition": [-400, 200]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "sub", "components": [{"type": "RectTransform", "anchoredPosition": [400, 200]}, {"type": "Image"}, {"type": "Button"}]},
   {"name": "diagnostic", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
   {"name": "time", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";

class Touch : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }
    void start(const std::string& platform = "Android") {
        root.write("Scenes/Touch.json", kScene);
        dropEngine();
        config.dataDir = root.path() / "data";
        config.platform = platform;
        config.assetRoots = {root.path(), DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        engine = &GameTest::engine();
        engine->screen().setSize(1024, 512);
        engine->time().setTargetFrameRate(100);  // 0.01 s frames
        eng::InputOptions io;
        io.loadConfig = false;
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        ui = &engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("Touch"));
        engine->scene().find("Canvas")->getComponent<eng::Canvas>()->layout();
        panel = engine->scene().find("Canvas/Panel")->getComponent<MultiTouchButtonMonitor>();
        frame();
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine->frame(0);
    }
    void touch(int64_t finger, TouchPhase phase, Vec2 at) { input->injectTouch(finger, phase, at); }
    /// The finger id held by each pad (-1 free), clutch, throttle, lean.
    std::array<int, 3> holders() const {
        return {panel->buttonMess[0].number, panel->buttonMess[1].number, panel->buttonMess[2].number};
    }
    void down(int64_t finger, Vec2 at) { touch(finger, TouchPhase::Began, at); }
    bool shown(const char* name) const {
        return engine->scene().find(std::string("Canvas/Panel/") + name)->activeSelf();
    }

    test::TempDir root;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    eng::UiModule* ui = nullptr;
    MultiTouchButtonMonitor* panel = nullptr;
};

}  // namespace

TEST_F(Touch, AFingerTakesTheFirstFreePadUnderIt) {
    start();
    struct Step {
        const char* what;
        std::vector<Vec2> fingers;   // put down together, in this order
        std::array<int, 3> holders;  // afterwards, by small finger id
    };
    const Step steps[] = {
        {"a finger on the clutch only takes the clutch", {{150, 200}}, {0, -1, -1}},
        {"on the overlap while the clutch is held it falls through to the throttle",
         {{250, 200}},
         {0, 1, -1}},
        {"on the clutch while clutch and throttle are held it is ignored", {{120, 200}}, {0, 1, -1}},
        {"the lean pad takes the next", {{700, 300}}, {0, 1, 3}},
    };
    int64_t device = 100;
    for (const Step& s : steps) {
        for (Vec2 p : s.fingers) down(device++, p);
        frame();
        EXPECT_EQ(holders(), s.holders) << s.what;
    }
    // The pads' names are the code's: the log has them, the screen never shows them.
    EXPECT_FALSE(shown("diagnostic"));
    EXPECT_EQ(engine->scene().find("Canvas/Panel/diagnostic")->getComponent<eng::Text>()->text, "");
}

TEST_F(Touch, TwoFingersOnOneFreePadInOneFrame) {
    start();
    eng::log::Capture log;
    down(7, {250, 150});  // lower touch index: takes the clutch
    down(8, {260, 150});  // tried against the throttle next
    frame();
    EXPECT_EQ(holders(), (std::array<int, 3>{0, 1, -1}));
    auto lines = log.texts(eng::log::Level::Info);
    std::vector<std::string> names;
    for (auto& l : lines)
        if (l.ends_with("Button")) names.push_back(l);
    EXPECT_EQ(names, (std::vector<std::string>{"clutchButton", "throttleButton"}));
    // Every containment test writes its line, the failed ones too: clutch; clutch (held), throttle.
    int tests = 0;
    for (auto& l : lines) tests += l.starts_with("button:(x:");
    EXPECT_EQ(tests, 3);
}

TEST_F(Touch, LeftAndBottomEdgesTakeThePadRightAndTopDoNot) {
    struct Case {
        Vec2 at;
        int lean;
    };
    for (Case c : {Case{{600, 300}, 0}, Case{{800, 50}, 0}, Case{{600, 50}, 0}, Case{{980, 300}, -1},
                   Case{{800, 430}, -1}, Case{{599.5f, 300}, -1}, Case{{979.5f, 429.5f}, 0}}) {
        start();
        down(1, c.at);
        frame();
        EXPECT_EQ(panel->buttonMess[2].number, c.lean) << c.at.x << ", " << c.at.y;
    }
}

TEST_F(Touch, AFingerKeepsItsPadWhereverItSlidesAndReleasesItWhenLifted) {
    start();
    down(5, {350, 200});  // throttle only
    frame();
    EXPECT_EQ(panel->throttleMove, Vec2(0, 0)) << "the frame a pad is taken moves nothing";
    touch(5, TouchPhase::Moved, {340, 210});
    frame();
    EXPECT_EQ(panel->throttleMove, Vec2(-10, 10));
    touch(5, TouchPhase::Moved, {150, 260});  // across the clutch pad
    frame();
    EXPECT_EQ(panel->throttleMove, Vec2(-190, 50));
    EXPECT_EQ(panel->clutchMove, Vec2(0, 0));
    EXPECT_EQ(panel->buttonMess[0].number, -1);
    frame();  // resting: the finger is stationary
    EXPECT_EQ(panel->throttleMove, Vec2(0, 0));
    touch(5, TouchPhase::Moved, {150, 280});
    frame();
    EXPECT_EQ(panel->throttleMove, Vec2(0, 20));
    touch(5, TouchPhase::Ended, {150, 300});
    frame();
    EXPECT_EQ(panel->throttleMove, Vec2(0, 0));
    EXPECT_EQ(panel->buttonMess[1].number, -1);
    EXPECT_EQ(panel->buttonMess[1].currPos, Vec2(0, 0));
    frame(3);
    EXPECT_EQ(panel->throttleMove, Vec2(0, 0));
    EXPECT_EQ(panel->clutchMove, Vec2(0, 0));
    EXPECT_EQ(panel->MoveLMove, Vec2(0, 0));
}

TEST_F(Touch, ACancelledTouchFreesItsPad) {
    start();
    down(5, {150, 200});
    frame();
    int id = panel->buttonMess[0].number;
    ASSERT_GE(id, 0);
    touch(5, TouchPhase::Canceled, {150, 200});
    frame();
    EXPECT_EQ(panel->buttonMess[0].number, -1);
    // A later finger that gets the same small id elsewhere does not drive the pad.
    down(6, {850, 470});
    frame();
    touch(6, TouchPhase::Moved, {850, 500});
    frame();
    EXPECT_EQ(panel->clutchMove, Vec2(0, 0));
    EXPECT_EQ(panel->buttonMess[0].number, -1);
}

TEST_F(Touch, ResetFreesThePadsAndFingersDoNotTakeThemBackUntilPutDownAgain) {
    start();
    down(1, {150, 200});
    down(2, {700, 200});
    frame();
    touch(1, TouchPhase::Moved, {150, 220});
    frame();
    EXPECT_EQ(panel->clutchMove, Vec2(0, 20));
    panel->FReleaseBrakeDo();
    panel->resetButton();
    EXPECT_EQ(holders(), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(panel->clutchMove, Vec2(0, 0));
    EXPECT_TRUE(panel->isForntBraking) << "the brakes are left as they are";
    EXPECT_TRUE(input->simulateMouseWithTouches());
    touch(1, TouchPhase::Moved, {150, 260});
    touch(2, TouchPhase::Moved, {700, 260});
    frame();
    EXPECT_EQ(holders(), (std::array<int, 3>{-1, -1, -1}));
    EXPECT_EQ(panel->clutchMove, Vec2(0, 0));
    touch(1, TouchPhase::Ended, {150, 260});
    frame();
    down(3, {150, 200});
    frame();
    EXPECT_NE(panel->buttonMess[0].number, -1);
}

TEST_F(Touch, TheBrakesRampOverTheirTimeBothWays) {
    start();
    panel->FReleaseBrakeDo();
    frame(10);  // 0.1 s
    EXPECT_NEAR(MultiTouchButtonMonitor::FbrakePower, 0.5f, 1e-4);
    EXPECT_EQ(MultiTouchButtonMonitor::BbrakePower, 0);
    frame(15);
    EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 1) << "held past 0.2 s it stays at 1";
    panel->FReleaseBrakeUp();
    frame(5);
    EXPECT_NEAR(MultiTouchButtonMonitor::FbrakePower, 0.75f, 1e-4);
    panel->FReleaseBrakeDo();  // pressed again mid-ramp: up from where it is
    frame(2);
    EXPECT_NEAR(MultiTouchButtonMonitor::FbrakePower, 0.85f, 1e-4);
    panel->FReleaseBrakeUp();
    frame(30);
    EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 0);
    // Without a ramp time the button is a switch (and never a division by zero).
    MultiTouchButtonMonitor::FbrakeTime = 0;
    panel->FReleaseBrakeDo();
    frame();
    EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 1);
    panel->FReleaseBrakeUp();
    frame();
    EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 0);

    // The rear brake through its button's press and release bindings, with a finger.
    ui->push({42, eng::PointerEvent::Phase::Down, {512, 256}});
    frame(10);
    EXPECT_TRUE(panel->isBackBraking);
    EXPECT_NEAR(MultiTouchButtonMonitor::BbrakePower, 0.5f, 0.051f);
    ui->push({42, eng::PointerEvent::Phase::Up, {512, 256}});
    frame(10);
    EXPECT_FALSE(panel->isBackBraking);
    EXPECT_EQ(MultiTouchButtonMonitor::BbrakePower, 0);
}

TEST_F(Touch, PadsShowOnPhonesOnly) {
    struct Case {
        const char* platform;
        bool pads;
    };
    for (Case c : {Case{"Android", true}, Case{"IPhonePlayer", true}, Case{"LinuxPlayer", false},
                   Case{"WindowsPlayer", false}, Case{"WindowsEditor", false}, Case{"OSXPlayer", false}}) {
        start(c.platform);
        for (const char* b : {"front", "brake", "clutch", "throttle", "lean", "add", "sub"})
            EXPECT_EQ(shown(b), c.pads) << c.platform << " " << b;
        EXPECT_FALSE(shown("diagnostic")) << "it would show names meant for code";
        EXPECT_TRUE(shown("time"));
        // Touches reach the pads only where they show; the brakes ramp everywhere.
        down(1, {150, 200});
        frame();
        touch(1, TouchPhase::Moved, {150, 240});
        panel->FReleaseBrakeDo();
        frame();
        EXPECT_EQ(panel->clutchMove, c.pads ? Vec2(0, 40) : Vec2(0, 0)) << c.platform;
        EXPECT_EQ(panel->buttonMess[0].number != -1, c.pads) << c.platform;
        frame(9);
        EXPECT_NEAR(MultiTouchButtonMonitor::FbrakePower, 0.5f, 1e-4) << c.platform;
        panel->FReleaseBrakeUp();
        test::resetGameClassWide();  // the next platform is a program of its own
    }
}

TEST_F(Touch, TheTimeLabel) {
    start();
    panel->setTimeUIText("14:59");
    EXPECT_EQ(engine->scene().find("Canvas/Panel/time")->getComponent<eng::Text>()->text, "时间:14:59");
    panel->timeTextMesh.reset();
    panel->setTimeUIText("1:0");  // no label: nothing happens
}
