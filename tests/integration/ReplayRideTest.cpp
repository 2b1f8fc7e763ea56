// Recorded runs ridden again: five minutes of a hard ride (crashes and revives every few seconds) come out
// the same bit for bit from their replay, headless and through a window whose frames do not follow the
// physics steps; a ghost riding across the player's path changes nothing of the ride.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/ReplayGhost.h"
#include "game/ReplayTape.h"
#include "game/RunContext.h"
#include "level/CourseCode.h"
#include "rigs/AutoPilot.h"

namespace {

/// Every body of the bike, bit for bit: position, angle and velocities.
std::vector<uint32_t> bodies(const MotoControl& bike) {
    std::vector<uint32_t> out;
    for (eng::RigidBody2D* rb : bike.node().getComponentsInChildren<eng::RigidBody2D>()) {
        eng::Vec2 p = rb->position(), v = rb->velocity();
        for (float f : {p.x, p.y, rb->rotation(), v.x, v.y, rb->angularVelocity()}) {
            uint32_t b = 0;
            std::memcpy(&b, &f, sizeof b);
            out.push_back(b);
        }
    }
    return out;
}

/// Looks at each physics step before anything else of it: made with the scene, it comes before the tape.
class StepProbe : public eng::SceneExtension {
public:
    explicit StepProbe(eng::Scene&) {}
    std::function<void()> before;
    void beforeFixedStep(eng::Scene&, float) override {
        if (before) before();
    }
};

class ReplayRide : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override { eng::log::setEcho(true); }

    /// The game scene on 荒山 with the J125 (a bike that cannot climb its walls: it crashes and is revived
    /// all the way), or on a rally course; in a fresh engine; windowed: an offscreen window whose frames
    /// follow no fixed time.
    void start(bool windowed, const std::shared_ptr<const Replay>& replay = nullptr) {
        dropEngine();
        test::resetGameClassWide();
        GameData::MapName = "荒山";
        if (rally_) GameData::Type = GameType::Game_Rally;
        config.deterministic = !windowed;
        config.headless = !windowed;
        eng::Engine& e = engine();
        RunContext& run = RunContext::of(e);
        run.bike = "J125";
        run.replay = replay;
        if (rally_) {
            run.course = CourseCode{7, 80};
            run.startRally = true;
        }
        e.addModule(std::make_unique<eng::Input>(e, eng::InputOptions{}));
        if (windowed) {
            eng::WindowConfig wc;
            wc.pollEvents = false;
            wc.vsync = false;
            wc.width = 320;
            wc.height = 240;
            window_ = &e.addModule(std::make_unique<eng::Window>(e, wc));
            ASSERT_TRUE(window_->ok());
            e.addModule(std::make_unique<eng::Renderer>());
            e.addModule(std::make_unique<eng::UiModule>(window_));
        } else {
            e.addModule(std::make_unique<eng::UiModule>());
        }
        ASSERT_TRUE(e.loadScene("GameScene"));
        probe_ = &e.scene().extension<StepProbe>();
        control_ = e.scene().find("Game")->getComponent<GameControl>();
        if (!replay) e.scene().createNode("AutoPilot")->addComponent<AutoPilot>()->maxRevives = 100000;
    }
    /// One frame: the fixed time of a headless run, or one of 5 to 35 ms through the window.
    void frame() {
        if (!config.deterministic)
            engine().frame(std::uniform_real_distribution<float>(0.005f, 0.035f)(random_));
        else
            engine().frame(0);
    }
    ReplayTape& tape() { return engine().scene().extension<ReplayTape>(); }
    /// Frames until the run's bike has spawned (the map loaded), at most a minute of them.
    void untilSpawned() {
        for (int i = 0; i < 12000 && GameControl::State != GameState::IN_GAME; ++i) frame();
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    }
    /// Records `steps` physics steps of the autopilot's ride; end_ holds the bodies after the last one.
    std::shared_ptr<Replay> record(bool windowed, int steps) {
        start(windowed);
        std::shared_ptr<Replay> taken;
        probe_->before = [&] {
            if (!taken && tape().recording() && tape().steps() == steps) {
                end_ = bodies(*control_->motoControl);
                taken = tape().takeRecording();
            }
        };
        untilSpawned();
        while (!taken && tape().recording()) frame();
        EXPECT_TRUE(taken) << "the run ended before " << steps << " steps";
        EXPECT_EQ(taken ? taken->steps.size() : 0, static_cast<size_t>(steps));
        return taken;
    }
    /// Rides a replay again to the end of its steps (end_: the bodies after its last one); the verdict.
    ReplayTape::RideCheck reRide(bool windowed, std::shared_ptr<const Replay> replay,
                                 const std::function<void()>& atSpawn = {}) {
        start(windowed, replay);
        bool over = false;
        probe_->before = [&] {
            if (!over && tape().riding() && static_cast<size_t>(tape().steps()) == replay->steps.size()) {
                end_ = bodies(*control_->motoControl);
                over = true;
            }
        };
        untilSpawned();
        if (atSpawn) atSpawn();
        while (!over && engine().time().frameCount() < 2'000'000) frame();
        frame();  // the tape finds its steps run out
        return tape().check();
    }

    /// A press and release of a key, each in a frame of its own.
    void tap(const char* key) {
        engine().module<eng::Input>()->injectKey(key, true);
        frame();
        engine().module<eng::Input>()->injectKey(key, false);
        frame();
    }
    /// Taps the middle of the button at path with a pointer, as a player's finger would, then runs a frame.
    void click(const std::string& path) {
        eng::Node* n = engine().scene().find(path);
        ASSERT_NE(n, nullptr) << path;
        ASSERT_TRUE(n->activeInHierarchy()) << path;
        auto* canvas = n->getComponentInParent<eng::Canvas>();
        ASSERT_TRUE(canvas && canvas->camera());
        canvas->layout();
        auto corners = n->getComponent<eng::RectTransform>()->worldCorners();
        eng::Vec3 mid = canvas->camera()->worldToScreenPoint((corners[0] + corners[2]) * 0.5f);
        auto* ui = engine().module<eng::UiModule>();
        ui->push({3, eng::PointerEvent::Phase::Down, {mid.x, mid.y}});
        ui->push({3, eng::PointerEvent::Phase::Up, {mid.x, mid.y}});
        frame();
    }
    /// Frames until the run's tape has counted n steps.
    void untilStep(int n) {
        for (int i = 0; i < 100000 && tape().steps() < n; ++i) frame();
        ASSERT_EQ(tape().steps(), n);
    }

    bool rally_ = false;
    GameControl* control_ = nullptr;
    StepProbe* probe_ = nullptr;
    eng::Window* window_ = nullptr;
    std::vector<uint32_t> end_;  // the bike's bodies where the last record or ride ended
    std::mt19937 random_{20240601};
};

}  // namespace

TEST_F(ReplayRide, FiveMinutesComeOutTheSameBitForBitHeadless) {
    const int fiveMinutes = 5 * 60 * 50;
    std::shared_ptr<Replay> rp = record(false, fiveMinutes);
    ASSERT_TRUE(rp);
    std::vector<uint32_t> recorded = end_;
    int revives = 0;
    for (const ReplayEvent& e : rp->events) revives += e.kind == ReplayEvent::Kind::Revive;
    EXPECT_GT(revives, 2) << "a hard ride: crashes and revives";
    std::string bytes = rp->encode();
    EXPECT_LT(bytes.size(), 100u * 1024) << "five minutes of riding";
    ReplayRead back = Replay::decode(bytes);
    ASSERT_TRUE(back.replay) << back.why;

    ReplayTape::RideCheck c = reRide(false, std::make_shared<Replay>(std::move(*back.replay)));
    EXPECT_TRUE(c.outOfSteps);
    EXPECT_EQ(c.divergedAt, -1) << "every checkpoint met";
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, recorded) << "every body's position, angle and velocity";
    EXPECT_EQ(control_->DieNumber, revives) << "revived where the player revived";
}

TEST_F(ReplayRide, TheWindowedPathRidesAsTheHeadlessOneBothWays) {
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    rally_ = true;  // a rally starts at once: no frames spent loading a map piece by piece
    const int steps = 15 * 50;
    // A headless ride, ridden again through a window whose frames fall anywhere between the steps.
    std::shared_ptr<Replay> headless = record(false, steps);
    std::vector<uint32_t> recorded = end_;
    ReplayTape::RideCheck c = reRide(true, headless);
    EXPECT_EQ(c.divergedAt, -1);
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, recorded);
    EXPECT_GT(engine().time().frameCount(), 0);
    // A windowed ride (the autopilot's keys land in frames of any length), ridden again headless.
    std::shared_ptr<Replay> windowed = record(true, steps);
    recorded = end_;
    c = reRide(false, windowed);
    EXPECT_EQ(c.divergedAt, -1);
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, recorded);
}

TEST_F(ReplayRide, AGhostAcrossThePathChangesNothing) {
    const int steps = 30 * 50;
    std::shared_ptr<Replay> rp = record(false, steps);
    std::vector<uint32_t> alone = end_;
    // The same ride with its own ghost, exactly where the bike rides, all the way.
    ReplayGhost* ghost = nullptr;
    size_t bodiesBefore = 0, bodiesWith = 0;
    ReplayTape::RideCheck c = reRide(false, rp, [&] {
        auto& world = engine().scene().extension<eng::PhysicsWorld>();
        world.flush();
        bodiesBefore = world.bodyCount();
        ghost = ReplayGhost::spawn(engine().scene(), rp);
        ASSERT_NE(ghost, nullptr);
        GameControl* gc = control_;
        ghost->clock = [gc] { return static_cast<double>(gc->totalTime - gc->currTime); };
        ghost->player.reset(control_->motoControl->carBody.get());
        world.flush();
        bodiesWith = world.bodyCount();
        // A revive brings a new bike: the ghost is held against whichever bike rides now, as the game does.
        probe_->before = [this, &ghost, stepped = probe_->before] {
            stepped();
            if (ghost && control_->motoControl) ghost->player.reset(control_->motoControl->carBody.get());
        };
    });
    EXPECT_EQ(bodiesWith, bodiesBefore) << "the ghost has no body";
    EXPECT_LT(ghost->currentAlpha(), ghost->alpha) << "it fades where it overlaps the bike";
    EXPECT_EQ(c.divergedAt, -1);
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, alone) << "bit for bit the ride without it";
}

// The pause and the exit question stop the world: the bike stands where it was, no physics step runs, and
// the replay recorded across them rides again bit for bit.
TEST_F(ReplayRide, ThePauseAndTheExitQuestionStopTheWorldAndLeaveTheReplayWhole) {
    rally_ = true;
    start(false);
    untilSpawned();
    untilStep(200);
    tap("escape");
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_PAUSE);
    EXPECT_TRUE(engine().scene().find("Game/Canvas/dieGameInUI")->activeSelf()) << "the pause panel";
    EXPECT_EQ(engine().scene().find("Game/Canvas/dieGameInUI/messageUI")->getComponent<eng::Text>()->text,
              "暂停");
    for (const char* shownButton : {"continueUI", "restartUI", "excit"})
        EXPECT_TRUE(
            engine().scene().find(std::string("Game/Canvas/dieGameInUI/") + shownButton)->activeSelf())
            << shownButton;
    EXPECT_FALSE(engine().scene().find("Game/Canvas/dieGameInUI/revive")->activeSelf());
    const int pausedAt = tape().steps();
    const std::vector<uint32_t> standing = bodies(*control_->motoControl);
    const float left = control_->currTime;
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(tape().steps(), pausedAt) << "no physics step while paused";
    EXPECT_EQ(bodies(*control_->motoControl), standing) << "the bike stands still";
    EXPECT_EQ(control_->currTime, left) << "the countdown stands still";
    click("Game/Canvas/dieGameInUI/continueUI");
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    untilStep(pausedAt + 150);

    // The exit button at speed: the question stops the world until continue.
    engine().scene().find("Game/Canvas")->getComponent<GameUIControl>()->exitGameButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_EXIT);
    const int askedAt = tape().steps();
    const std::vector<uint32_t> asked = bodies(*control_->motoControl);
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_EQ(tape().steps(), askedAt);
    EXPECT_EQ(bodies(*control_->motoControl), asked) << "the bike does not roll on behind the question";
    click("Game/Canvas/dieGameInUI/continueUI");
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);

    // Esc pauses and Esc goes on, too; then the recording so far rides again bit for bit.
    tap("escape");
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_PAUSE);
    tap("escape");
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    untilStep(askedAt + 300);
    std::vector<uint32_t> recorded = bodies(*control_->motoControl);
    std::shared_ptr<Replay> rp = tape().takeRecording();
    ASSERT_TRUE(rp);
    ReplayTape::RideCheck c = reRide(false, rp);
    EXPECT_EQ(c.divergedAt, -1);
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, recorded);
}

// The pause panel's restart: the same course and bike again from the start, score, time, props and the
// recording reset, and the restarted run's replay rides again bit for bit.
TEST_F(ReplayRide, ARestartIsAFreshRunWhoseReplayRidesAgain) {
    rally_ = true;
    start(false);
    untilSpawned();
    untilStep(300);
    control_->PickProps("prop500");
    tap("escape");
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_PAUSE);
    control_->platformText = "the run before";   // a new controller writes its own (it may reuse the address)
    click("Game/Canvas/dieGameInUI/restartUI");  // the scene loads again at the end of this frame
    control_ = engine().scene().find("Game")->getComponent<GameControl>();
    ASSERT_NE(control_->platformText, "the run before") << "a new game scene";
    frame();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME) << "the rally starts again at once";
    EXPECT_EQ(control_->scoreNumber, 0);
    EXPECT_EQ(control_->DieNumber, 0);
    EXPECT_EQ(control_->propsNumber, 0);
    EXPECT_NEAR(control_->currTime, 2400, 0.05f);
    EXPECT_LT(RunContext::of(engine()).ride.distance(), 1) << "the ride's figures start again";
    EXPECT_FALSE(RunContext::of(engine()).nextCourse) << "taken by the restarted rally";
    EXPECT_LE(tape().steps(), 2) << "a recording of its own from the start";
    EXPECT_TRUE(tape().recording());
    EXPECT_EQ(engine().reportValues().get("gold")->asNumber(), 100 + 550) << "the left run's score was paid";
    probe_ = &engine().scene().extension<StepProbe>();
    engine().scene().createNode("AutoPilot")->addComponent<AutoPilot>()->maxRevives = 100000;
    untilStep(500);
    std::vector<uint32_t> recorded = bodies(*control_->motoControl);
    std::shared_ptr<Replay> rp = tape().takeRecording();
    ASSERT_TRUE(rp);
    EXPECT_EQ(rp->header.seed, 7u) << "the same course";
    ReplayTape::RideCheck c = reRide(false, rp);
    EXPECT_EQ(c.divergedAt, -1);
    EXPECT_TRUE(c.sameBodiesAtEnd);
    EXPECT_EQ(end_, recorded);
}

// Every panel's restart and the pause panel's leave, pressed as a player presses them.
TEST_F(ReplayRide, TheRestartButtonsOfEveryPanelAndThePausesLeave) {
    rally_ = true;
    start(false);
    untilSpawned();
    untilStep(100);
    auto again = [&](const char* panel) {
        control_->platformText = "the run before";
        click(std::string("Game/Canvas/") + panel + "/restartUI");
        control_ = engine().scene().find("Game")->getComponent<GameControl>();
        EXPECT_NE(control_->platformText, "the run before") << panel;
        frame();
        EXPECT_EQ(GameControl::State, GameState::IN_GAME) << panel;
        EXPECT_LE(tape().steps(), 2) << panel;
    };
    control_->dieGameStop(false);  // the crash panel
    again("dieGameInUI");
    untilStep(100);
    control_->dieGameStop(true);  // the time-out panel
    again("dieGameInUI");
    untilStep(100);
    control_->LeverClearance();  // the finish panel, once it is up
    for (int i = 0; i < 200 && !engine().scene().find("Game/Canvas/endGameInUI")->activeSelf(); ++i) frame();
    again("endGameInUI");
    untilStep(100);
    tap("escape");
    ASSERT_EQ(GameControl::State, GameState::IN_GAME_PAUSE);
    click("Game/Canvas/dieGameInUI/excit");
    frame();
    EXPECT_EQ(GameControl::State, GameState::MAIN_INTERFACE);
    EXPECT_EQ(engine().sceneName(), "UIScene");
}
