// Canvas layout and pointer hit-testing, headless (no window): the camera conversion alone decides.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"

namespace {

using eng::PointerEvent;
using eng::Vec2;

// Every engine in these tests is built from this configuration, so they all share one directory
// under the system's temp path.
eng::EngineConfig config() {
    return test::testConfig(std::filesystem::temp_directory_path() / "dr_ui");
}

// A 1024 x 512 screen and a camera showing one world unit per pixel; at constant pixel size one canvas
// unit is one pixel, so the edges below are exact.
class Ui : public ::testing::Test {
protected:
    // An orthographic size is half the view height, so 256 shows 512 world units over 512 px. With
    // the constant pixel size set below, canvas units, world units and pixels then have the same
    // length, and only the origins differ: screen px (512, 256) is canvas (0, 0).
    void SetUp() override {
        e.screen().setSize(1024, 512);
        auto* camNode = e.scene().createNode("Main Camera");
        camNode->setTag("MainCamera");
        camNode->setPosition({0, 0, -10});
        cam = camNode->addComponent<eng::Camera>();
        cam->orthographicSize = 256;
        canvas = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();
        canvas->uiScaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
        // The engine takes ownership of the module and hands back a reference, so this pointer is
        // good for as long as the engine lives.
        ui = &e.addModule(std::make_unique<eng::UiModule>());
    }

    // Adds a clickable element under `parent`, or under the fixture's canvas when none is given.
    // With the default anchors and pivot `pos` runs from the parent's centre to the element's
    // centre, so {50, 0} with a width of 200 covers px [462, 662). The image carries the tint that
    // the press tests read.
    eng::Button* button(const char* name, Vec2 pos, Vec2 size, eng::Node* parent = nullptr) {
        auto* n = e.scene().createNode(name, parent ? parent : &canvas->node());
        auto* rt = n->addComponent<eng::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        n->addComponent<eng::Image>();
        return n->addComponent<eng::Button>();
    }

    // GoogleTest makes a new fixture for each test, so each starts with its own engine and scene.
    // The pointers below do not own anything: SetUp points them at objects the engine holds.
    eng::Engine e{config()};
    eng::Camera* cam = nullptr;
    eng::Canvas* canvas = nullptr;
    eng::UiModule* ui = nullptr;
};

TEST_F(Ui, LeftAndBottomEdgesAreInsideRightAndTopOutside) {
    // 200 x 100 around the screen centre: px [412, 612) x [206, 306).
    eng::Button* b = button("pad", {0, 0}, {200, 100});
    // Each edge is probed once on the line and once a little off it. The last two points are
    // corners: the lower left belongs to the rect, the upper right does not.
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {
        {{412, 250}, true}, {{611.5f, 250}, true}, {{612, 250}, false}, {{411.9f, 250}, false},
        {{500, 206}, true}, {{500, 305.5f}, true}, {{500, 306}, false}, {{500, 205.9f}, false},
        {{412, 206}, true}, {{612, 306}, false},
    };
    // Comparing with `b` turns the hit into a yes or no, so a miss and a hit on something else
    // both count as outside.
    for (auto& c : cases) EXPECT_EQ(ui->hitTest(e.scene(), c.p) == b, c.inside) << c.p.x << ", " << c.p.y;
    // The same through the element's own test at the depth the touch panel uses.
    auto* rt = b->getComponent<eng::RectTransform>();
    // The depth of 100 is also the distance at which the canvas stands in front of the camera;
    // AnchorsStretchAndPlaceChildren checks that as z 90 from a camera at z -10.
    EXPECT_TRUE(rt->containsScreenPoint({412, 206}, *cam, 100));
    EXPECT_FALSE(rt->containsScreenPoint({612, 206}, *cam, 100));
}

TEST_F(Ui, TheTopmostInteractableButtonTakesThePoint) {
    // In px, `under` covers x [412, 612) and `over` covers [462, 662). So 520 lies in both and 430
    // in `under` alone.
    eng::Button* under = button("under", {0, 0}, {200, 200});
    eng::Button* over = button("over", {50, 0}, {200, 200});  // later in the hierarchy: drawn on top
    EXPECT_EQ(ui->hitTest(e.scene(), {520, 256}), over);
    EXPECT_EQ(ui->hitTest(e.scene(), {430, 256}), under);
    // A button that is not interactable does not block: the point goes through to the one beneath
    // it.
    over->interactable = false;
    EXPECT_EQ(ui->hitTest(e.scene(), {520, 256}), under);
    // Interactable again before the node is switched off, so that the inactive node is the only
    // reason left for passing it over.
    over->interactable = true;
    over->node().setActive(false);
    EXPECT_EQ(ui->hitTest(e.scene(), {520, 256}), under);
    // A canvas with a higher sorting order is above, wherever it is in the scene.
    auto* top = e.scene().createNode("Top")->addComponent<eng::Canvas>();
    top->uiScaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
    top->sortingOrder = 5;
    // 50 x 50 around the centre, px [487, 537), so the point (512, 256) lies in `onTop` and
    // `under` alike and only the sorting order decides. `over` is still inactive and takes no part
    // from here on.
    eng::Button* onTop = button("onTop", {0, 0}, {50, 50}, &top->node());
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), onTop);
    top->sortingOrder = -5;  // now below the first canvas although created later
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), under);
}

TEST_F(Ui, OfCanvasesOfOneOrderTheLaterAddedIsOnTopAlsoAfterTheEarlierWasSwitchedOffAndOn) {
    // Both buttons cover the same px and both canvases keep the default sorting order, which
    // leaves the order in which the canvases were added as the only thing that can decide.
    eng::Button* first = button("first", {0, 0}, {100, 100});
    auto* second = e.scene().createNode("Second")->addComponent<eng::Canvas>();
    second->uiScaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
    eng::Button* onSecond = button("onSecond", {0, 0}, {100, 100}, &second->node());
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), onSecond);
    // Switching the component off and on must not count as adding the canvas anew. If it did,
    // `first` would come out on top after the next two steps.
    canvas->setEnabled(false);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), onSecond);
    canvas->setEnabled(true);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), onSecond) << "switched on again, the first stays below";
    // Here the whole node goes inactive instead of the canvas component. Its button stops taking
    // points, and it returns to its old place above the first canvas.
    second->node().setActive(false);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), first);
    second->node().setActive(true);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), onSecond);
    // Destroying is deferred, so a frame has to run before the canvas is gone and the one below
    // can take the point.
    e.scene().destroy(&second->node());
    e.frame(0);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 256}), first);
}

TEST_F(Ui, RotatedAndScaledElementsHitInTheirOwnFrame) {
    // With both changes the lever covers px [507, 517) x [206, 306). Without the scale (512, 310)
    // would still hit, and without the rotation (540, 256) would, so the two misses check one
    // change each.
    eng::Button* b = button("lever", {0, 0}, {200, 20});
    b->node().setLocalEulerAngles({0, 0, 90});  // now 20 wide and 200 high on screen
    b->node().setLocalScale({0.5f, 0.5f, 1});   // then halved: 10 x 100
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 300}), b);
    EXPECT_EQ(ui->hitTest(e.scene(), {512, 310}), nullptr);
    EXPECT_EQ(ui->hitTest(e.scene(), {540, 256}), nullptr);
}

TEST_F(Ui, PressReleaseAndClickFollowThePointer) {
    eng::Button* b = button("brake", {0, 0}, {200, 100});
    // The listeners share one list, so the test sees the order of the calls as well as how many
    // there were.
    std::vector<std::string> seen;
    b->pressListeners.push_back([&] { seen.push_back("press"); });
    b->releaseListeners.push_back([&] { seen.push_back("release"); });
    b->clickListeners.push_back([&] { seen.push_back("click"); });
    // Events only queue up here; the next frame handles them in the order they were pushed.
    ui->push({1, PointerEvent::Phase::Down, {512, 256}});
    e.frame(0);
    EXPECT_TRUE(b->pressed());
    // The pressed tint is written into the image's colour. The red channel stands for the whole
    // colour, and it is back at 1 after the release.
    EXPECT_EQ(b->getComponent<eng::Image>()->color.x, b->pressedTint.x);
    ui->push({1, PointerEvent::Phase::Move, {900, 500}});
    ui->push({1, PointerEvent::Phase::Up, {900, 500}});  // released away from it: no click
    ui->push({2, PointerEvent::Phase::Down, {500, 250}});
    ui->push({2, PointerEvent::Phase::Up, {520, 260}});
    ui->push({3, PointerEvent::Phase::Up, {512, 256}});  // never went down here: ignored
    e.frame(0);
    EXPECT_FALSE(b->pressed());
    EXPECT_EQ(b->getComponent<eng::Image>()->color.x, 1);
    // The first press and release come from pointer 1, lifted off the button; the other three come
    // from pointer 2, lifted on it. Release is reported before click. Pointer 3 adds nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"press", "release", "press", "release", "click"}));
}

TEST_F(Ui, AFieldTakesWhatIsTypedOnceClickedAndLetsGoOnReturn) {
    eng::InputOptions io;
    io.loadConfig = false;
    auto& in = e.addModule(std::make_unique<eng::Input>(e, io));
    eng::Button* b = button("code", {0, 0}, {400, 80});
    auto* label = b->node().addComponent<eng::Text>();
    auto* field = b->node().addComponent<eng::InputField>();
    // The field writes what it shows into this label: the placeholder while it is empty and not
    // taken, otherwise the value, with an underscore at the end as the caret while it is taken.
    field->text.reset(label);
    field->placeholder = "赛道码";
    // Digits, the hyphen and the capitals except I, L, O and U.
    field->allowed = "0123456789ABCDEFGHJKMNPQRSTVWXYZ-";
    field->upperCase = true;
    field->maxLength = 6;
    int submitted = 0;
    field->submitListeners.push_back([&] { ++submitted; });
    e.frame(0);
    EXPECT_EQ(label->text, "赛道码");
    // Both letters would pass the filter, so only the field not being taken keeps them out. They
    // are dropped and not saved up: they do not turn up in the value once the field is taken.
    in.injectText("ab");
    e.frame(0);
    EXPECT_EQ(field->value, "") << "typing goes nowhere before the field is taken";
    // Down and up in one frame make a full click, and the click is what takes the field.
    ui->push({1, PointerEvent::Phase::Down, {512, 256}});
    ui->push({1, PointerEvent::Phase::Up, {512, 256}});
    e.frame(0);
    // Asserted, since each later step depends on the field being taken.
    ASSERT_TRUE(field->taken());
    // Upper-casing comes before the filter. The allowed set has no lower-case letters, so a "j"
    // tested as typed would be refused instead of arriving as "J".
    in.injectText("8ui-j2 \x01");  // lower case goes in as upper; U, I, the space and a control do not
    e.frame(0);
    EXPECT_EQ(field->value, "8-J2");
    EXPECT_EQ(label->text, "8-J2_");
    // One press removes one character: "8-J2" becomes "8-J". That leaves room for three more under
    // the limit of six, so X, Y and Z go in and W is refused.
    in.injectKey("backspace", true);
    e.frame(0);
    in.injectKey("backspace", false);
    in.injectText("xyzw");  // only up to six characters
    e.frame(0);
    EXPECT_EQ(field->value, "8-JXYZ");
    // Return submits once and lets go in the same frame. The value stays, and the label loses its
    // caret.
    in.injectKey("return", true);
    e.frame(0);
    EXPECT_FALSE(field->taken());
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(label->text, "8-JXYZ");
    in.injectKey("return", false);
    in.injectText("Q");
    e.frame(0);
    EXPECT_EQ(field->value, "8-JXYZ") << "let go: typing goes nowhere";
}

TEST_F(Ui, AButtonIsHeldExactlyWhileAPointerThatWentDownOnItIsDown) {
    // Two buttons: a around (512, 256), b around (812, 256).
    eng::Button* a = button("a", {0, 0}, {200, 100});
    eng::Button* b = button("b", {300, 0}, {200, 100});
    // One log for both buttons, so the order between the two is checked as well. The listeners
    // hold a reference to it.
    std::string seen;
    for (auto [name, btn] : {std::pair{"a", a}, std::pair{"b", b}}) {
        std::string n = name;
        // `seen` is captured by reference because it outlives the loop, but `n` must be copied: it
        // ends with each turn of the loop, long before the listener is called.
        btn->pressListeners.push_back([&seen, n] { seen += n + ":press "; });
        btn->releaseListeners.push_back([&seen, n] { seen += n + ":release "; });
        btn->clickListeners.push_back([&seen, n] { seen += n + ":click "; });
    }
    using P = PointerEvent::Phase;
    // In px, a covers x [412, 612) and b covers [712, 912), both with y [206, 306). `away` is on
    // neither.
    const Vec2 onA{512, 256}, onB{812, 256}, away{100, 480};
    // `seen` is the log expected after the events, and the two flags say which buttons are still
    // held then.
    struct Case {
        const char* what;
        std::vector<PointerEvent> events;
        const char* seen;
        bool aHeld, bHeld;
    };
    const Case cases[] = {
        {"two pointers on one button: the first lift clicks but keeps it held",
         {{1, P::Down, onA}, {2, P::Down, onA}, {1, P::Up, onA}},
         "a:press a:click ",
         true,
         false},
        {"two pointers on one button: the last lift releases it",
         {{1, P::Down, onA}, {2, P::Down, onA}, {1, P::Up, away}, {2, P::Up, onA}},
         "a:press a:release a:click ",
         false,
         false},
        {"a lift releases only what that pointer went down on",
         {{1, P::Down, onA}, {2, P::Down, onB}, {2, P::Up, onB}},
         "a:press b:press b:release b:click ",
         true,
         false},
        {"a cancel releases without a click",
         {{1, P::Down, onA}, {1, P::Cancel, onA}},
         "a:press a:release ",
         false,
         false},
        {"an id that goes down again lets go of what it held, unclicked",
         {{1, P::Down, onA}, {1, P::Down, onB}, {1, P::Up, onA}},
         "a:press a:release b:press b:release ",
         false,
         false},
        {"a pointer down elsewhere and lifted over a button does not click it",
         {{1, P::Down, away}, {1, P::Up, onA}},
         "",
         false,
         false},
    };
    for (const Case& c : cases) {
        // Also drops the releases that the cancels at the end of the previous case wrote into the
        // log.
        seen.clear();
        // All events of a case are handled within one frame, so the outcome depends on their order
        // in the queue and not on frames passing in between.
        for (const PointerEvent& ev : c.events) ui->push(ev);
        e.frame(0);
        EXPECT_EQ(seen, c.seen) << c.what;
        EXPECT_EQ(a->pressed(), c.aHeld) << c.what;
        EXPECT_EQ(b->pressed(), c.bHeld) << c.what;
        // Both ids are cancelled whether or not they are still down; for a pointer that is already
        // up this changes nothing.
        for (int64_t id : {1, 2}) ui->push({id, P::Cancel, away});  // let go for the next case
        e.frame(0);
        // Asserted, because a button still held would spoil the press count of every case that
        // follows.
        ASSERT_FALSE(a->pressed() || b->pressed()) << c.what;
        EXPECT_EQ(a->getComponent<eng::Image>()->color.x, 1) << c.what << ": the tint is gone";
    }
}

TEST_F(Ui, AnchorsStretchAndPlaceChildren) {
    // The child below spans its parent's full width and lower half. Width: 400 x (1 - 0) - 20 =
    // 380. Height: 200 x (0.5 - 0) + 0 = 100. With the pivot in its lower left corner it sits 10
    // in from the panel's left edge at -200, which gives x -190, and on the bottom edge at y -100.
    eng::Button* panel = button("panel", {0, 0}, {400, 200});
    auto* child = e.scene().createNode("fill", &panel->node());
    auto* rt = child->addComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0.5f};
    rt->pivot = {0, 0};
    rt->sizeDelta = {-20, 0};
    rt->anchoredPosition = {10, 0};
    canvas->layout();
    // A rect is measured from the element's own pivot, so a pivot of {0, 0} makes it start at 0,
    // 0. The extra parentheses keep the macro from taking the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ(rt->rect(), (eng::Rect{0, 0, 380, 100}));
    EXPECT_EQ(child->localPosition().xy(), (Vec2{-190, -100}));
    // Corner 0 is the lower left and corner 2 the upper right, so corner 2 has x -190 + 380 = 190.
    auto corners = rt->worldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, -190);  // canvas units are world units here
    EXPECT_FLOAT_EQ(corners[0].y, -100);
    EXPECT_FLOAT_EQ(corners[2].x, 190);
    EXPECT_FLOAT_EQ(corners[0].z, 90);  // 100 in front of the camera at z -10
}

TEST_F(Ui, ARepeatingImageKeepsItsSpritesAspectAboutItsMiddle) {
    // A 16:9 backdrop on screens wider, as wide and narrower: the texture's u range grows with the rect.
    auto* n = e.scene().createNode("backdrop", &canvas->node());
    auto* rt = n->addComponent<eng::RectTransform>();
    auto* image = n->addComponent<eng::Image>();
    image->sprite = eng::Sprite::create(eng::Texture::solid(16, 9, {1, 1, 1, 1}));
    const eng::Camera& camera = *cam;
    // Lays the image out at the given width and a height of 270, draws it into a fresh list and
    // returns the smallest and largest u among the vertices. At that height the sprite's own width
    // is 270 x 16 / 9 = 480.
    auto us = [&](float width, bool repeat) {
        rt->sizeDelta = {width, 270};
        image->repeatSideways = repeat;
        canvas->layout();
        eng::DrawList list;
        image->populate(list, {}, camera);
        float lo = 1e9f, hi = -1e9f;
        for (const eng::Vertex& v : list.vertices()) lo = std::min(lo, v.u), hi = std::max(hi, v.u);
        return std::pair{lo, hi};
    };
    EXPECT_EQ(us(480, true), (std::pair{0.0f, 1.0f})) << "16:9: the sprite as it is, to the bit";
    EXPECT_EQ(us(585, false), (std::pair{0.0f, 1.0f})) << "stretched when it does not repeat";
    // 585 / 480 = 1.21875 sprite widths. The extra 0.21875 is split evenly, 0.109375 past each
    // side, so the middle of the picture stays in the middle.
    auto [phoneLo, phoneHi] = us(585, true);  // 19.5:9 as a phone
    EXPECT_NEAR(phoneLo, -0.109375f, 1e-5f);
    EXPECT_NEAR(phoneHi, 1.109375f, 1e-5f);
    // 360 / 480 = 0.75 of the sprite is seen, with 0.125 cut from each side.
    auto [oldLo, oldHi] = us(360, true);  // 4:3
    EXPECT_NEAR(oldLo, 0.125f, 1e-5f);
    EXPECT_NEAR(oldHi, 0.875f, 1e-5f);
}

TEST_F(Ui, SliderFollowsAPointerDrag) {
    auto* n = e.scene().createNode("progress", &canvas->node());
    // 400 wide around the centre covers px [312, 712), so a pointer at x 412 is 100 / 400 = 0.25
    // along.
    n->addComponent<eng::RectTransform>()->sizeDelta = {400, 40};
    auto* s = n->addComponent<eng::Slider>();
    auto* fill = e.scene().createNode("fill", n)->addComponent<eng::RectTransform>();
    s->fillRect = fill;
    ui->push({4, PointerEvent::Phase::Down, {412, 256}});  // a quarter along
    e.frame(0);
    EXPECT_FLOAT_EQ(s->value, 0.25f);
    // The drag goes on outside the slider's rect, and the value stops at 1.
    ui->push({4, PointerEvent::Phase::Move, {2000, 256}});
    e.frame(0);
    EXPECT_FLOAT_EQ(s->value, 1);
    // The value is shown by stretching the fill: its right anchor follows the value.
    canvas->layout();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1);
}

TEST_F(Ui, TheElementOnTopTakesThePointerButtonOrSlider) {
    // A panel's cover (a button over the whole screen, so taps do not reach what is under the panel), a
    // slider on it, and a button over part of the slider.
    eng::Button* cover = button("cover", {0, 0}, {1024, 512});
    auto* n = e.scene().createNode("volume", &canvas->node());
    n->addComponent<eng::RectTransform>()->sizeDelta = {400, 40};  // px [312, 712) x [236, 276)
    auto* s = n->addComponent<eng::Slider>();
    eng::Button* over = button("over", {150, 0}, {100, 40});  // px [612, 712)
    // The two hit tests share one stacking order. Each returns an element of its own kind only if
    // that is the topmost one, so where the slider is on top the button test gives null instead of
    // the cover below it, and the other way round under `over`.
    EXPECT_EQ(ui->hitTestSlider(e.scene(), {412, 256}), s);
    EXPECT_EQ(ui->hitTest(e.scene(), {412, 256}), nullptr) << "the cover is under the slider there";
    EXPECT_EQ(ui->hitTest(e.scene(), {650, 256}), over);
    EXPECT_EQ(ui->hitTestSlider(e.scene(), {650, 256}), nullptr);
    EXPECT_EQ(ui->hitTest(e.scene(), {100, 100}), cover);
    ui->push({4, PointerEvent::Phase::Down, {412, 256}});
    e.frame(0);
    EXPECT_FLOAT_EQ(s->value, 0.25f) << "a finger on the slider drags it";
    EXPECT_FALSE(cover->pressed());
    // Lifted where it went down, so the slider keeps its 0.25. Had pointer 5 below reached the
    // slider too, the value would be (650 - 312) / 400 = 0.845.
    ui->push({4, PointerEvent::Phase::Up, {412, 256}});
    ui->push({5, PointerEvent::Phase::Down, {650, 256}});
    e.frame(0);
    EXPECT_TRUE(over->pressed());
    EXPECT_FLOAT_EQ(s->value, 0.25f);
}

TEST(CanvasScale, MatchesWidthHeightOrABlend) {
    eng::Engine e{config()};
    auto* camNode = e.scene().createNode("Main Camera");
    camNode->setTag("MainCamera");
    camNode->addComponent<eng::Camera>();
    auto* c = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();
    // The reference is 1920 x 1080. Match 0 takes the width ratio and match 1 the height ratio; in
    // between they are blended as powers, not averaged. For 3840 x 1080 at 0.5 that is sqrt(2 x 1)
    // = 1.4142, where a plain average would give 1.5.
    struct Case {
        int w, h;
        float match, factor;
    } cases[] = {
        {1920, 1080, 0.5f, 1}, {1280, 720, 0, 2.0f / 3}, {1280, 720, 1, 2.0f / 3},
        {2400, 1080, 1, 1},    {2400, 1080, 0, 1.25f},   {3840, 1080, 0.5f, 1.4142135f},
    };
    for (auto& k : cases) {
        // No frame runs between the cases: the factor is worked out from the screen size and the
        // match value at the time of the call.
        e.screen().setSize(k.w, k.h);
        c->matchWidthOrHeight = k.match;
        EXPECT_NEAR(c->scaleFactor(), k.factor, 1e-5f) << k.w << "x" << k.h << " match " << k.match;
    }
}

// A high-DPI display: the window is 1280 x 720 points, drawn at 2560 x 1440 px. The platform reports the
// mouse in points; input, camera and canvas must all speak drawable px.
TEST(DisplayScale, MouseCameraAndCanvasAgreeAtScaleTwo) {
    eng::Engine e{config()};
    e.screen().setSize(2560, 1440);
    // Two drawable px for each window point.
    e.screen().setScale(2);
    auto* input = &e.addModule(std::make_unique<eng::Input>(e));
    auto* ui = &e.addModule(std::make_unique<eng::UiModule>());
    auto* camNode = e.scene().createNode("Main Camera");
    camNode->setTag("MainCamera");
    // Away from the origin, so that a conversion which left out the camera's position would show
    // up in the world point below.
    camNode->setPosition({5, 1, -10});
    auto* cam = camNode->addComponent<eng::Camera>();
    cam->orthographicSize = 3;
    auto* canvas = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();  // 1920 x 1080 reference
    auto* n = e.scene().createNode("centre", &canvas->node());
    // The scale factor is 2560 / 1920 = 1.333, the same by height, so the square covers about px
    // [1213, 1347) across.
    n->addComponent<eng::RectTransform>()->sizeDelta = {100, 100};  // 133 px square at the centre
    n->addComponent<eng::Image>();
    auto* b = n->addComponent<eng::Button>();

    input->injectMouseAtWindowPoint({640, 360});  // the window's centre
    e.frame(0);
    EXPECT_EQ(input->mousePosition(), (Vec2{1280, 720}));
    // The z here is the distance from the camera: 10 in front of z -10 is the plane z 0. The
    // middle of the screen has to land on the camera's own x and y.
    eng::Vec3 w = cam->screenToWorldPoint({input->mousePosition().x, input->mousePosition().y, 10});
    EXPECT_NEAR(w.x, 5, 1e-4);
    EXPECT_NEAR(w.y, 1, 1e-4);
    EXPECT_EQ(ui->hitTest(e.scene(), input->mousePosition()), b);

    input->injectMouseAtWindowPoint({680, 360});  // 40 points right: 80 px, outside the 133 px square
    e.frame(0);
    EXPECT_EQ(input->mousePosition(), (Vec2{1360, 720}));
    EXPECT_EQ(input->mouseDelta(), (Vec2{80, 0}));
    EXPECT_EQ(ui->hitTest(e.scene(), input->mousePosition()), nullptr);
    // Window points count y downwards and drawable px count it upwards: 1440 - 2 x 720 = 0.
    input->injectMouseAtWindowPoint({0, 720});  // the bottom-left corner
    e.frame(0);
    EXPECT_EQ(input->mousePosition(), (Vec2{0, 0}));
    EXPECT_EQ(ui->hitTest(e.scene(), input->mousePosition()), nullptr);

    // Positions given in px come back as the same px, and a finger lands where the mouse would.
    input->injectMousePosition({2000, 1000});
    e.frame(0);
    EXPECT_EQ(input->mousePosition(), (Vec2{2000, 1000}));
    input->injectTouch(4, eng::TouchPhase::Began, {1280, 720});
    e.frame(0);
    ASSERT_EQ(input->touchCount(), 1);
    EXPECT_NEAR(input->getTouch(0).position.x, 1280, 1e-2);
    EXPECT_NEAR(input->getTouch(0).position.y, 720, 1e-2);
    EXPECT_EQ(ui->hitTest(e.scene(), input->getTouch(0).position), b);
}

TEST(CanvasLayout, AFrameNobodyLooksAtPlacesNothingYetRectsFollowTheScreen) {
    eng::Engine e{config()};
    e.screen().setSize(1024, 512);
    e.addModule(std::make_unique<eng::UiModule>());
    auto* camNode = e.scene().createNode("Main Camera");
    camNode->setTag("MainCamera");
    camNode->setPosition({0, 0, -10});
    camNode->addComponent<eng::Camera>()->orthographicSize = 256;
    auto* canvas = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();
    canvas->uiScaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
    auto* n = e.scene().createNode("bar", &canvas->node());
    auto* rt = n->addComponent<eng::RectTransform>();
    // Both anchors lie on the bottom edge and span the full width, so the rect is as wide as the
    // canvas plus a size delta of 0.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};  // as wide as the screen
    rt->sizeDelta = {0, 20};
    e.frame(0);
    EXPECT_FLOAT_EQ(rt->rect().width, 1024);
    // A copy, to compare with after the camera has moved.
    const eng::Vec3 placed = canvas->node().position();
    camNode->setPosition({500, 0, -10});
    e.screen().setSize(800, 512);
    e.frame(0);
    EXPECT_FLOAT_EQ(rt->rect().width, 800) << "a rect read in the frame sees the screen of the frame";
    // Has to come before the corners are asked for, since that call is what places the canvas.
    EXPECT_EQ(canvas->node().position(), placed) << "nothing drew or asked: nothing was placed";
    auto corners = rt->worldCorners();  // asked: placed where the camera is now
    // The camera is at x 500 and the screen 800 units wide, so the bar runs from 500 - 400 to 500
    // + 400.
    EXPECT_FLOAT_EQ(corners[0].x, 100);
    EXPECT_FLOAT_EQ(corners[2].x, 900);
    EXPECT_FLOAT_EQ(canvas->node().position().x, 500);
}

// The touch panel tests its pads in update, headless and before anything draws: the canvas must already
// stand in front of the camera where the camera is now, with or without the UI module.
struct PadProbe : eng::Component {
    // The test fills in both pointers before the first frame; update uses them without a check.
    eng::RectTransform* pad = nullptr;
    eng::Camera* cam = nullptr;
    // World units added to the camera's x in each update; zero keeps it still.
    float moveCameraBy = 0;
    // Two entries for each update: first the screen centre, then the point beside the pad.
    std::vector<bool> hits;
    void update() override {
        // The camera moves first, so both tests below run after the canvas was last placed for an
        // older camera position.
        cam->node().setPosition(cam->node().position() + eng::Vec3{moveCameraBy, 0, 0});
        // The screen centre, and a point just right of the pad.
        hits.push_back(pad->containsScreenPoint({512, 256}, *cam, 100));
        hits.push_back(pad->containsScreenPoint({640, 256}, *cam, 100));
    }
};

TEST(CanvasLayout, AContainmentTestInUpdateSeesThisFramesPlacement) {
    for (bool withUi : {false, true}) {
        eng::Engine e{config()};
        e.screen().setSize(1024, 512);
        if (withUi) e.addModule(std::make_unique<eng::UiModule>());
        auto* camNode = e.scene().createNode("Main Camera");
        camNode->setTag("MainCamera");
        // Off the origin, so a canvas still standing at the world origin would not have its pad at
        // the screen centre.
        camNode->setPosition({300, -40, -10});
        auto* cam = camNode->addComponent<eng::Camera>();
        cam->orthographicSize = 256;  // one world unit per px
        auto* canvas = e.scene().createNode("Canvas")->addComponent<eng::Canvas>();
        canvas->uiScaleMode = eng::Canvas::ScaleMode::ConstantPixelSize;
        auto* n = e.scene().createNode("pad", &canvas->node());
        auto* rt = n->addComponent<eng::RectTransform>();
        rt->sizeDelta = {200, 100};  // px [412, 612) x [206, 306)
        auto* probe = e.scene().createNode("panel")->addComponent<PadProbe>();
        probe->pad = rt;
        probe->cam = cam;
        e.frame(0);
        probe->moveCameraBy = 75;  // the camera follows the bike within the frame, before the panel looks
        e.frame(0);
        // A canvas left where the first frame put it would by now be 150 units behind, with the
        // pad at px [262, 462), and the centre would miss.
        e.frame(0);
        EXPECT_EQ(probe->hits, (std::vector<bool>{true, false, true, false, true, false}))
            << "UI module " << withUi;
    }
}

}  // namespace
