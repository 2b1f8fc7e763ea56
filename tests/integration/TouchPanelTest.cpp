// The game scene's touch panel under many fingers, as on a phone: fingers go through the input module to
// the panel's pads and to the UI's buttons (brakes, gears). A seeded storm of up to ten fingers checks every
// frame against a model of its own which pads and buttons are held, the brake levels and the gear; a table
// of short sequences pins the cases that once went wrong.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/RunContext.h"

namespace {

using eng::TouchPhase;
using eng::Vec2;

/// The panel's seven controls, in this order everywhere below.
enum Control { kClutch, kThrottle, kLean, kFront, kRear, kUp, kDown, kControls };
constexpr const char* kControlNames[kControls] = {"clutch", "throttle", "lean", "front",
                                                  "rear",   "up",       "down"};
constexpr int kPads = 3;  // the first three controls are the slide pads
constexpr int kW = 2340, kH = 1080;

struct Box {
    float x0, y0, x1, y1;  // screen px, left and bottom inside
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    /// Farther than `margin` px from every edge (inside or outside): float round trips cannot move it across.
    bool clearOfEdges(Vec2 p, float margin) const {
        bool nearX = std::fabs(p.x - x0) < margin || std::fabs(p.x - x1) < margin;
        bool nearY = std::fabs(p.y - y0) < margin || std::fabs(p.y - y1) < margin;
        bool inX = p.x > x0 - margin && p.x<x1 + margin, inY = p.y> y0 - margin && p.y < y1 + margin;
        return !((nearX && inY) || (nearY && inX));
    }
    Vec2 centre() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
};

class PhoneRun : public test::GameTest {
protected:
    void SetUp() override {
        GameData::Type = GameType::Game_Rally;
        eng::log::setEcho(false);
    }
    void TearDown() override {
        dropEngine();
        eng::log::setEcho(true);
    }

    void start() {
        config.dataDir = data.path() / "data";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        config.platform = "Android";
        engine = &GameTest::engine();
        RunContext::of(*engine).startRally = true;  // a rally starts on the first frame, as its button would
        engine->screen().setSize(kW, kH);
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
        ui = &engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
        for (int i = 0; i < 10 && GameControl::State != GameState::IN_GAME; ++i) engine->frame(0);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
        control = engine->scene().find("Game")->getComponent<GameControl>();
        panel = control->multiTouchButton.get();
        ASSERT_NE(panel, nullptr);
        eng::Button* b[kControls] = {panel->clutchButton.get(), panel->throttleButton.get(),
                                     panel->MoveLButton.get(),  panel->frontButton.get(),
                                     panel->brakeButton.get(),  panel->addButton.get(),
                                     panel->subButton.get()};
        for (int k = 0; k < kControls; ++k) {
            ASSERT_NE(b[k], nullptr) << kControlNames[k];
            buttons[k] = b[k];
            image[k] = b[k]->getComponent<eng::Image>();
            ASSERT_NE(image[k], nullptr) << kControlNames[k];
            rest[k] = image[k]->color;
        }
        measure();
        for (int i = 0; i < kControls; ++i)
            for (int j = i + 1; j < kControls; ++j)
                ASSERT_FALSE(box[i].x0 < box[j].x1 && box[j].x0 < box[i].x1 && box[i].y0 < box[j].y1 &&
                             box[j].y0 < box[i].y1)
                    << kControlNames[i] << " overlaps " << kControlNames[j];
    }

    /// The controls' boxes on the screen, from their corners through the main camera.
    void measure() {
        eng::Camera* cam = eng::Camera::main(engine->scene());
        for (int k = 0; k < kControls; ++k) {
            auto corners = buttons[k]->getComponent<eng::RectTransform>()->worldCorners();
            Vec2 a = cam->worldToScreenPoint(corners[0]).xy(), c = cam->worldToScreenPoint(corners[2]).xy();
            box[k] = {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
        }
    }
    /// The control whose box holds p, or -1.
    int controlAt(Vec2 p) const {
        for (int k = 0; k < kControls; ++k)
            if (box[k].contains(p)) return k;
        return -1;
    }
    bool tinted(int k) const {
        const eng::Color& c = image[k]->color;
        return std::fabs(c.x - rest[k].x) > 1e-4f || std::fabs(c.w - rest[k].w) > 1e-4f;
    }
    eng::Vec2 move(int pad) const {
        return pad == kClutch ? panel->clutchMove : pad == kThrottle ? panel->throttleMove : panel->MoveLMove;
    }

    test::TempDir data;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    eng::UiModule* ui = nullptr;
    GameControl* control = nullptr;
    MultiTouchButtonMonitor* panel = nullptr;
    std::array<eng::Button*, kControls> buttons{};
    std::array<eng::Image*, kControls> image{};
    std::array<eng::Color, kControls> rest{};
    std::array<Box, kControls> box{};
};

// --- the model ------------------------------------------------------------------------------------------

/// What the panel should hold, worked out from the fingers alone: a control is pressed while a finger that
/// went down on it is down; a pad is held by the first finger that went down on it while it was free, until
/// that finger is lifted; a gear button shifts when a finger that went down on it is lifted over it; a
/// cancel or a lost focus lifts every finger.
struct Model {
    struct Finger {
        bool down = false;
        Vec2 pos;
        int control = -1;  // what it went down on
    };
    std::array<Finger, 10> fingers;
    std::array<int, kPads> holder{-1, -1, -1};  // finger slot holding each pad
    std::array<Vec2, kPads> last{}, curr{};     // the holder's position at the frame's start and now
    int gear = 1;
    float front = 0, rear = 0;
    int shifts = 0, takes = 0, cancels = 0, reused = 0;  // what the storm did, to be sure it did it
    std::array<bool, 10> touchedThisFrame{};

    void down(int f, Vec2 p, int control) {
        reused += touchedThisFrame[f];
        touchedThisFrame[f] = true;
        fingers[f] = {true, p, control};
        if (control >= 0 && control < kPads && holder[control] < 0) {
            ++takes;
            holder[control] = f;
            last[control] = curr[control] = p;
        }
    }
    void moveTo(int f, Vec2 p) {
        fingers[f].pos = p;
        for (int k = 0; k < kPads; ++k)
            if (holder[k] == f) curr[k] = p;
    }
    void up(int f, int controlThere) {
        Finger& g = fingers[f];
        if (g.control == kUp && controlThere == kUp) gear = std::min(gear + 1, 5);
        if (g.control == kDown && controlThere == kDown) gear = std::max(gear - 1, 1);
        shifts += (g.control == kUp || g.control == kDown) && controlThere == g.control;
        touchedThisFrame[f] = true;
        lift(f);
    }
    void lift(int f) {
        fingers[f].down = false;
        for (int k = 0; k < kPads; ++k)
            if (holder[k] == f) {
                holder[k] = -1;
                last[k] = curr[k] = {};
            }
    }
    void cancelAll() {
        ++cancels;
        for (int f = 0; f < 10; ++f)
            if (fingers[f].down) lift(f);
    }
    bool pressed(int control) const {
        for (const Finger& g : fingers)
            if (g.down && g.control == control) return true;
        return false;
    }
    static float ramp(float level, bool held, float dt) {
        float sum = level + (held ? 1.0f : -1.0f) * dt / 0.2f;
        return sum < 0 ? 0 : std::min(sum, 1.0f);
    }
    /// The frame's end: the pads' displacements and the brake levels.
    std::array<Vec2, kPads> endFrame(float dt) {
        std::array<Vec2, kPads> moves{};
        touchedThisFrame = {};
        for (int k = 0; k < kPads; ++k) {
            moves[k] = curr[k] - last[k];
            last[k] = curr[k];
        }
        front = ramp(front, pressed(kFront), dt);
        rear = ramp(rear, pressed(kRear), dt);
        return moves;
    }
};

// --- the storm ------------------------------------------------------------------------------------------

class TouchStorm : public PhoneRun {
protected:
    std::mt19937 rng;
    Model model;
    int64_t deviceBase = 500;  // device finger ids: a phone's pointer ids, reused as soon as one is lifted

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(float p) { return uniform(0, 1) < p; }

    /// A point that no box edge comes near and that is on no button but the panel's (the exit button and
    /// the result panel's buttons would end the run).
    bool usable(Vec2 p, bool forDown) const {
        for (const Box& b : box)
            if (!b.clearOfEdges(p, 3)) return false;
        if (!forDown) return true;
        eng::Button* hit = ui->hitTest(engine->scene(), p);
        return !hit || std::find(buttons.begin(), buttons.end(), hit) != buttons.end();
    }
    Vec2 pointFor(bool forDown, Vec2 from) {
        for (;;) {
            Vec2 p;
            float r = uniform(0, 1);
            if (r < 0.6f) {  // on one of the controls
                const Box& b = box[std::uniform_int_distribution<int>(0, kControls - 1)(rng)];
                p = {uniform(b.x0, b.x1), uniform(b.y0, b.y1)};
            } else if (r < 0.85f || forDown) {  // anywhere on the screen
                p = {uniform(0, kW), uniform(0, kH)};
            } else {  // a short slide
                p = from + Vec2{uniform(-60, 60), uniform(-60, 60)};
            }
            if (usable(p, forDown)) return p;
        }
    }
    Vec2 outside() {
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
            case 0:
                return {-uniform(5, 80), uniform(0, kH)};
            case 1:
                return {kW + uniform(5, 80), uniform(0, kH)};
            case 2:
                return {uniform(0, kW), -uniform(5, 80)};
            default:
                return {uniform(0, kW), kH + uniform(5, 80)};
        }
    }

    /// One frame's events, injected and applied to the model in the same order.
    void stormFrame() {
        int events = std::uniform_int_distribution<int>(0, 4)(rng);
        for (int i = 0; i < events; ++i) {
            if (chance(0.01f)) {
                if (chance(0.5f)) {
                    int f = std::uniform_int_distribution<int>(0, 9)(rng);
                    input->injectTouch(deviceBase + f, TouchPhase::Canceled, model.fingers[f].pos);
                } else {
                    input->injectFocusLost();
                }
                model.cancelAll();
                continue;
            }
            int f = std::uniform_int_distribution<int>(0, 9)(rng);
            Model::Finger& g = model.fingers[f];
            if (!g.down) {
                Vec2 p = pointFor(true, {});
                input->injectTouch(deviceBase + f, TouchPhase::Began, p);
                model.down(f, p, controlAt(p));
            } else if (chance(0.6f)) {
                Vec2 p = chance(0.05f) ? outside() : pointFor(false, g.pos);
                input->injectTouch(deviceBase + f, TouchPhase::Moved, p);
                model.moveTo(f, p);
            } else {
                Vec2 p = chance(0.15f) ? outside() : chance(0.5f) ? g.pos : pointFor(false, g.pos);
                input->injectTouch(deviceBase + f, TouchPhase::Ended, p);
                model.up(f, controlAt(p));
            }
        }
    }

    /// The panel agrees with the model after a frame.
    void check(int frame, const std::array<Vec2, kPads>& moves) {
        std::array<bool, kPads> held{};
        for (int k = 0; k < kPads; ++k) held[k] = panel->buttonMess[k].held();
        for (int k = 0; k < kPads; ++k) {
            ASSERT_EQ(held[k], model.holder[k] >= 0) << "frame " << frame << ": pad " << kControlNames[k];
            ASSERT_NEAR(move(k).x, moves[k].x, 0.05f) << "frame " << frame << ": pad " << kControlNames[k];
            ASSERT_NEAR(move(k).y, moves[k].y, 0.05f) << "frame " << frame << ": pad " << kControlNames[k];
        }
        for (int k = 0; k < kControls; ++k) {
            ASSERT_EQ(buttons[k]->pressed(), model.pressed(k))
                << "frame " << frame << ": " << kControlNames[k];
            ASSERT_EQ(tinted(k), model.pressed(k)) << "frame " << frame << ": " << kControlNames[k];
        }
        ASSERT_EQ(panel->isForntBraking, model.pressed(kFront)) << "frame " << frame;
        ASSERT_EQ(panel->isBackBraking, model.pressed(kRear)) << "frame " << frame;
        ASSERT_NEAR(MultiTouchButtonMonitor::FbrakePower, model.front, 1e-4f) << "frame " << frame;
        ASSERT_NEAR(MultiTouchButtonMonitor::BbrakePower, model.rear, 1e-4f) << "frame " << frame;
        ASSERT_EQ(control->GGear, model.gear) << "frame " << frame;
        ASSERT_TRUE(GameControl::State == GameState::IN_GAME || GameControl::State == GameState::IN_GAME_DIE)
            << "frame " << frame << ": state " << static_cast<int>(GameControl::State);
    }

    void storm(unsigned seed, int frames) {
        rng.seed(seed);
        model.gear = control->GGear;
        float dt = engine->time().fixedFrameTime();
        for (int frame = 0; frame < frames; ++frame) {
            measure();  // the camera zooms with speed; the canvas keeps the controls where they are on screen
            stormFrame();
            engine->frame(0);
            check(frame, model.endFrame(dt));
            if (HasFatalFailure()) return;
        }
        // Every finger lifted where it is; then the brakes fall back.
        for (int f = 0; f < 10; ++f) {
            if (!model.fingers[f].down) continue;
            Vec2 p = model.fingers[f].pos;
            input->injectTouch(deviceBase + f, TouchPhase::Ended, p);
            model.up(f, controlAt(p));
        }
        for (int frame = 0; frame < 30; ++frame) {
            engine->frame(0);
            check(frames + frame, model.endFrame(dt));
            if (HasFatalFailure()) return;
        }
        for (int k = 0; k < kControls; ++k) {
            EXPECT_FALSE(buttons[k]->pressed()) << kControlNames[k];
            EXPECT_FALSE(tinted(k)) << kControlNames[k];
        }
        for (int k = 0; k < kPads; ++k) EXPECT_FALSE(panel->buttonMess[k].held()) << kControlNames[k];
        EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 0);
        EXPECT_EQ(MultiTouchButtonMonitor::BbrakePower, 0);
        // The storm reached what it is about: pads taken, gears shifted, cancels, an id lifted and put down
        // again within one frame.
        EXPECT_GT(model.takes, 100);
        EXPECT_GT(model.shifts, 20);
        EXPECT_GT(model.cancels, 5);
        EXPECT_GT(model.reused, 20);
    }
};

TEST_F(TouchStorm, TenFingersForThousandsOfFramesHoldExactlyWhatTheyShould) {
    start();
    for (unsigned seed : {1u, 2u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        storm(seed, 1200);
        if (HasFatalFailure()) return;
    }
}

// --- the sequences --------------------------------------------------------------------------------------

/// What the player sees held after a frame: the tinted controls, the pads the panel holds, the brakes,
/// the pads that moved this frame and the gear, e.g. "tinted: rear | pads: | brakes: rear | gear 1".
class TouchSequences : public PhoneRun {
protected:
    std::string state() const {
        std::string out = "tinted:";
        for (int k = 0; k < kControls; ++k)
            if (tinted(k)) out += std::string(" ") + kControlNames[k];
        out += " | pads:";
        for (int k = 0; k < kPads; ++k)
            if (panel->buttonMess[k].held()) out += std::string(" ") + kControlNames[k];
        out += " | brakes:";
        if (panel->isForntBraking) out += " front";
        if (panel->isBackBraking) out += " rear";
        for (int k = 0; k < kPads; ++k) {
            Vec2 m = move(k);
            if (m.x != 0 || m.y != 0) {
                char text[64];
                std::snprintf(text, sizeof text, " | %s moved %.0f,%.0f", kControlNames[k], m.x, m.y);
                out += text;
            }
        }
        return out + " | gear " + std::to_string(control->GGear);
    }
};

// One event: finger (a device id), what it does, and where: a control's centre, "off" (outside the
// window) or "+30" (30 px above where the finger is). "cancel" and "focus" take every finger.
struct Ev {
    int finger;
    const char* what;  // "down", "move", "up", "cancel", "focus"
    const char* where;
};
struct Frame {
    std::vector<Ev> events;
    const char* after;
};
struct Sequence {
    const char* what;
    std::vector<Frame> frames;
};
const char* const none = "tinted: | pads: | brakes: | gear 1";
const Sequence kSequences[] = {
    {"a cancelled touch on a brake lets it go",
     {{{{1, "down", "rear"}}, "tinted: rear | pads: | brakes: rear | gear 1"}, {{{1, "cancel", ""}}, none}}},
    {"a lost focus lets a held brake go",
     {{{{1, "down", "front"}}, "tinted: front | pads: | brakes: front | gear 1"},
      {{{1, "focus", ""}}, none}}},
    {"after a cancelled hold on one brake a tap on the other leaves neither on",
     {{{{1, "down", "front"}}, "tinted: front | pads: | brakes: front | gear 1"},
      {{{1, "cancel", ""}}, none},
      {{{1, "down", "rear"}}, "tinted: rear | pads: | brakes: rear | gear 1"},
      {{{1, "up", "rear"}}, none}}},
    {"two fingers on one brake: it is held until both are up",
     {{{{1, "down", "rear"}, {2, "down", "rear"}}, "tinted: rear | pads: | brakes: rear | gear 1"},
      {{{1, "up", "rear"}}, "tinted: rear | pads: | brakes: rear | gear 1"},
      {{{2, "up", "off"}}, none}}},
    {"one id up, down and up in a frame leaves no finger; the next one drags its own pad",
     {{{{1, "down", "clutch"}}, "tinted: clutch | pads: clutch | brakes: | gear 1"},
      {{{1, "up", "clutch"}, {1, "down", "clutch"}, {1, "up", "clutch"}}, none},
      {{{1, "down", "lean"}}, "tinted: lean | pads: lean | brakes: | gear 1"},
      {{{1, "move", "+30"}}, "tinted: lean | pads: lean | brakes: | lean moved 0,30 | gear 1"},
      {{{1, "up", "lean"}}, none}}},
    {"one id down, up and down in a frame is a finger still on the glass",
     {{{{1, "down", "lean"}, {1, "up", "lean"}, {1, "down", "lean"}},
       "tinted: lean | pads: lean | brakes: | gear 1"},
      {{{1, "move", "+30"}}, "tinted: lean | pads: lean | brakes: | lean moved 0,30 | gear 1"},
      {{{1, "up", "lean"}}, none}}},
    {"a finger put down and moved within a frame drags from where it went down",
     {{{{1, "down", "throttle"}, {1, "move", "+30"}},
       "tinted: throttle | pads: throttle | brakes: | throttle moved 0,30 | gear 1"},
      {{{1, "up", "off"}}, none}}},
    {"after a cancelled touch on gear-down a tap on gear-up shifts up",
     {{{{1, "down", "down"}}, "tinted: down | pads: | brakes: | gear 1"},
      {{{1, "cancel", ""}}, none},
      {{{1, "down", "up"}, {1, "up", "up"}}, "tinted: | pads: | brakes: | gear 2"},
      {{{1, "down", "down"}}, "tinted: down | pads: | brakes: | gear 2"},
      {{{1, "up", "down"}}, none}}},
    {"a finger that went down on the clutch and is lifted over gear-up does not shift",
     {{{{1, "down", "clutch"}}, "tinted: clutch | pads: clutch | brakes: | gear 1"},
      {{{1, "move", "up"}, {1, "up", "up"}}, none}}},
};

TEST_F(TouchSequences, ShortSequencesThatOnceWentWrong) {
    start();
    auto at = [&](const Ev& e, Vec2 now) -> Vec2 {
        std::string w = e.where;
        if (w == "off") return {-40, 300};
        if (w == "+30") return now + Vec2{0, 30};
        for (int k = 0; k < kControls; ++k)
            if (w == kControlNames[k]) return box[k].centre();
        ADD_FAILURE() << "no place " << w;
        return {};
    };
    for (const Sequence& c : kSequences) {
        SCOPED_TRACE(c.what);
        control->GGear = 1;
        std::array<Vec2, 8> pos{};
        int n = 0;
        for (const Frame& f : c.frames) {
            for (const Ev& e : f.events) {
                std::string what = e.what;
                if (what == "cancel") {
                    input->injectTouch(e.finger, TouchPhase::Canceled, {});
                } else if (what == "focus") {
                    input->injectFocusLost();
                } else {
                    pos[e.finger] = at(e, pos[e.finger]);
                    TouchPhase p = what == "down"   ? TouchPhase::Began
                                   : what == "move" ? TouchPhase::Moved
                                                    : TouchPhase::Ended;
                    input->injectTouch(e.finger, p, pos[e.finger]);
                }
            }
            engine->frame(0);
            EXPECT_EQ(state(), f.after) << "after frame " << n++;
        }
        for (int i = 0; i < 30; ++i) engine->frame(0);
        EXPECT_EQ(MultiTouchButtonMonitor::FbrakePower, 0);
        EXPECT_EQ(MultiTouchButtonMonitor::BbrakePower, 0);
    }
}

}  // namespace
