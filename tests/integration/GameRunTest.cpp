// Whole runs of the game scene, headless, with the real course and bike: the three spawn placements, a ride
// into a crash, a revive, a second crash, leaving, and the gold in the save file.
#include <gtest/gtest.h>

#include "GameTest.h"

#include <array>
#include <functional>
#include <optional>

#include "bike/MotoControl.h"
#include "engine/core/Engine.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiModule.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/FileOperator.h"
#include "game/GameControl.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/RunContext.h"
#include "level/scene.h"
#include "level/terrainBlock.h"

namespace {

class GameRun : public test::GameTest {
protected:
    void SetUp() override { eng::log::setEcho(false); }
    void TearDown() override {
        endEngine();
        eng::log::setEcho(true);
    }
    /// The engine (a new one when the last has ended), its data in data/data.
    eng::Engine& begin(const std::string& platform = "") {
        config.dataDir = data.path() / "data";
        config.assetRoots = {DR_ASSET_ROOT_SOURCE, DR_ASSET_ROOT_BUILD};
        config.platform = platform;
        engine = &GameTest::engine();
        return *engine;
    }
    /// Ends the engine now: the scene goes (the controller saves), the writes land.
    void endEngine() {
        dropEngine();
        engine = nullptr;
    }
    void start() {
        begin();
        eng::InputOptions io;
        input = &engine->addModule(std::make_unique<eng::Input>(*engine, io));
        engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
        level = engine->scene().find("Game/Level")->getComponent<scene>();
        ASSERT_TRUE(control && hud && level);
    }
    /// Runs frames until done() holds (true) or the limit passes (false).
    bool runUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            engine->frame(0);
        }
        return done();
    }
    bool runUntilState(GameState s, int maxFrames) {
        return runUntil([&] { return GameControl::State == s; }, maxFrames);
    }
    MotoControl* bike() const { return control->motoControl.get(); }
    eng::Vec3 bikeRoot() const { return bike()->node().position(); }
    /// Throws the bike over backwards so that the rider lands on his back.
    void flip() {
        auto* body = bike()->phy2D.get();
        ASSERT_NE(body, nullptr);
        body->setVelocity({0, 6});
        body->setAngularVelocity(500);
    }
    /// The save file on the disk, once the writes in line have landed (an engine torn down has landed them).
    std::string saved() const {
        if (engine) engine->writer().finish();
        std::string s;
        eng::files::readText(data.path() / "data" / "playerData.json", s);
        return s;
    }

    test::TempDir data;
    eng::Engine* engine = nullptr;
    eng::Input* input = nullptr;
    GameControl* control = nullptr;
    GameUIControl* hud = nullptr;
    scene* level = nullptr;
};

}  // namespace

TEST_F(GameRun, ASteeplechaseRunCrashesRevivesCrashesAndPaysOnLeaving) {
    start();
    EXPECT_EQ(saved(), R"({"currectMoto":"J125","goldCoin":100,"motoList":["J125"],"firstRide":true})");
    engine->frame(0);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_LOAD);
    // The map loads step by step; the frame after it is done, the bike stands 8 above the ground below (0,
    // 0).
    ASSERT_TRUE(runUntilState(GameState::IN_GAME, 900));
    ASSERT_NE(bike(), nullptr);
    eng::Vec2 ground = level->GetColliderPos({0, 0});
    EXPECT_NEAR(bikeRoot().x, ground.x, 1e-3);
    EXPECT_NEAR(bikeRoot().y, ground.y + 8, 1e-3);
    EXPECT_EQ(level->PlayCharset.get(), &bike()->node());
    EXPECT_TRUE(control->isRunning);
    EXPECT_EQ(control->currTime, 900);

    // Ride: first gear, clutch in, throttle open (the keyboard's bindings of the axes).
    control->PickProps("prop500(Clone)");
    input->injectKey("1", true);
    input->injectKey("w", true);
    input->injectKey("e", true);
    for (int i = 0; i < 240; ++i) engine->frame(0);
    input->injectKey("1", false);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_GT(bike()->carBody->position().x, 0.5f) << "the bike rode forward";
    EXPECT_NEAR(control->currTime, 898, 0.05f);

    // Into a crash: the rider's waist hits the ground.
    input->injectKey("w", false);
    flip();
    ASSERT_TRUE(runUntilState(GameState::IN_GAME_DIE, 600)) << "the rider never came down";
    EXPECT_TRUE(control->isPaused);
    float left = control->currTime;

    // Revive: the new bike 2 above the ground found 2 behind the crashed one, for 200 of the 550.
    eng::Vec3 q = bikeRoot();
    eng::Vec2 behind = level->GetColliderPos({q.x - 2, q.y});
    hud->reviveGameDieButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    ASSERT_NE(bike(), nullptr);
    EXPECT_NEAR(bikeRoot().x, behind.x, 1e-3);
    EXPECT_NEAR(bikeRoot().y, behind.y + 2, 1e-3);
    EXPECT_EQ(control->DieNumber, 1);
    EXPECT_EQ(control->scoreNumber, 350);
    EXPECT_EQ(control->currTime, left);
    engine->frame(0);
    int bikes = 0;
    for (eng::Node* root : engine->scene().roots())
        bikes += static_cast<int>(root->getComponentsInChildren<MotoControl>().size());
    EXPECT_EQ(bikes, 1) << "the crashed bike is gone";

    // Crash again, then leave: the 350 go into the gold.
    for (int i = 0; i < 120; ++i) engine->frame(0);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    flip();
    ASSERT_TRUE(runUntilState(GameState::IN_GAME_DIE, 600));
    hud->exitGameDieButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::MAIN_INTERFACE);
    EXPECT_EQ(saved(), R"({"currectMoto":"J125","goldCoin":450,"motoList":["J125"]})");
    engine->frame(0);  // the scene changes; the controller saves once more as it goes
    endEngine();
    EXPECT_EQ(saved(), R"({"currectMoto":"J125","goldCoin":450,"motoList":["J125"]})");
}

TEST_F(GameRun, TheRallyButtonBuildsTheCourseAndSpawnsFourAboveTheGround) {
    GameData::Type = GameType::Game_Rally;  // a second visit after a rally waits on the main panel
    start();
    for (int i = 0; i < 5; ++i) engine->frame(0);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME_LOAD);
    EXPECT_EQ(bike(), nullptr);
    hud->rallyButtonFunction();
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    ASSERT_NE(bike(), nullptr);
    eng::Vec2 ground = level->GetColliderPos({0, 0});
    EXPECT_NEAR(bikeRoot().x, ground.x, 1e-3);
    EXPECT_NEAR(bikeRoot().y, ground.y + 4, 1e-3);
    EXPECT_EQ(control->currTime, 2400);
    for (int i = 0; i < 120; ++i) engine->frame(0);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_EQ(engine->reportValues().get("mode")->asString(), "rally");
    EXPECT_EQ(engine->reportValues().get("time_left")->asString(), "时间:39:59");
}

TEST_F(GameRun, TheRunsOptionsReachTheCourseAndTheBikeAndTheRideIsRecorded) {
    RunContext& run = RunContext::of(begin());
    run.startRally = true;  // --mode rally
    run.bike = "Y250";      // --bike Y250, over the saved J125
    run.roughness = 0;      // --roughness 0
    start();
    engine->frame(0);
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_FALSE(run.startRally) << "pressed once";
    EXPECT_EQ(level->sceneFluctua, 0) << "a flat course, not the template's roughness nor a drawn one";
    ASSERT_NE(bike(), nullptr);
    EXPECT_EQ(bike()->node().name().rfind("Y250", 0), 0u) << bike()->node().name();
    EXPECT_EQ(FileOperator::playData->currectMoto, "J125") << "the save keeps the player's bike";
    for (int i = 0; i < 60; ++i) engine->frame(0);
    EXPECT_TRUE(run.ride.started);
    EXPECT_EQ(run.ride.bike, "Y250");
    ASSERT_TRUE(engine->reportValues().get("bike"));
    EXPECT_EQ(engine->reportValues().get("bike")->asString(), "Y250");
    EXPECT_EQ(run.lastRunEnd, RunEnd::None);
    flip();
    ASSERT_TRUE(runUntilState(GameState::IN_GAME_DIE, 600));
    EXPECT_EQ(run.lastRunEnd, RunEnd::Crash);
    EXPECT_EQ(run.ride.crashes, 1);
    // The revived bike is recorded too: the ride goes on over it.
    hud->reviveGameDieButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    EXPECT_EQ(run.lastRunEnd, RunEnd::None);
    run.ride.bike.clear();
    for (int i = 0; i < 60; ++i) engine->frame(0);
    EXPECT_EQ(run.ride.bike, "Y250") << "the new bike's steps reach the record";
    EXPECT_EQ(run.ride.crashes, 1);
}

TEST_F(GameRun, TheRunsFiguresReachThePanelsAndTheSummary) {
    GameData::Type = GameType::Game_Rally;
    start();
    engine->frame(0);
    hud->rallyButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    input->injectKey("1", true);
    input->injectKey("w", true);
    input->injectKey("e", true);
    for (int i = 0; i < 240; ++i) engine->frame(0);
    input->injectKey("w", false);
    control->PickProps("prop100");
    control->PickProps("prop50");
    // Thrown high with a back spin: a flip in the air, then the rider lands on the ground.
    auto* body = bike()->phy2D.get();
    body->setVelocity({2, 12});
    body->setAngularVelocity(1500);
    const float from = body->rotation();
    ASSERT_TRUE(runUntilState(GameState::IN_GAME_DIE, 1200));
    const RideRecord& ride = RunContext::of(*engine).ride;
    EXPECT_EQ(ride.air.flips, static_cast<int>(std::abs(body->rotation() - from) / 360))
        << body->rotation() - from;
    EXPECT_GE(ride.air.flips, 1);
    EXPECT_GT(ride.air.airtime, 1.0);
    const eng::Json& r = engine->reportValues();
    ASSERT_TRUE(r.get("airtime_s") && r.get("flips") && r.get("props") && r.get("run_seconds"));
    EXPECT_NEAR(r.get("airtime_s")->asNumber(), ride.air.airtime, 0.01);
    EXPECT_EQ(r.get("flips")->asInt(), ride.air.flips);
    EXPECT_EQ(r.get("props")->asInt(), 2);
    EXPECT_NEAR(r.get("run_seconds")->asNumber(), 2400 - control->currTime, 0.01);
    EXPECT_GT(r.get("distance_m")->asNumber(), 1);
    EXPECT_GT(r.get("top_speed_kmh")->asNumber(), 5);
    auto label = [&](const std::string& path) {
        return engine->scene().find("Game/Canvas/" + path)->getComponent<eng::Text>()->text;
    };
    const std::array<std::string, 3> lines = control->figures().lines();
    EXPECT_EQ(label("dieGameInUI/FigureUI1"), lines[0]);
    EXPECT_EQ(label("dieGameInUI/FigureUI2"), lines[1]);
    EXPECT_EQ(label("dieGameInUI/FigureUI3"), "道具 2");
    EXPECT_NE(lines[1].find("空翻 " + std::to_string(ride.air.flips)), std::string::npos) << lines[1];

    // The camera keeps the crashed bike in view while it lies behind the panel.
    eng::Node* cam = engine->scene().find("Game/Main Camera");
    for (int i = 0; i < 240; ++i) engine->frame(0);
    EXPECT_NEAR(cam->position().x, bike()->carBody->position().x, 3.0f);

    // Revive, ride on and finish: the panel comes up a moment later, the bike rolling on in view.
    hud->reviveGameDieButtonFunction();
    input->injectKey("w", true);
    for (int i = 0; i < 240; ++i) engine->frame(0);
    input->injectKey("w", false);
    control->LeverClearance();
    EXPECT_FALSE(engine->scene().find("Game/Canvas/endGameInUI")->activeSelf());
    for (int i = 0; i < 120; ++i) engine->frame(0);
    EXPECT_FALSE(engine->scene().find("Game/Canvas/endGameInUI")->activeSelf()) << "1 s after the finish";
    EXPECT_NEAR(cam->position().x, bike()->carBody->position().x, 3.0f) << "the camera stays on the bike";
    for (int i = 0; i < 60; ++i) engine->frame(0);
    EXPECT_TRUE(engine->scene().find("Game/Canvas/endGameInUI")->activeSelf()) << "1.5 s after the finish";
    EXPECT_EQ(label("endGameInUI/FigureUI3"), "道具 2");
    EXPECT_EQ(label("endGameInUI/FigureUI1"), control->figures().lines()[0]);
}

TEST_F(GameRun, ARallyReviveStandsTwoBehindTheCrashInEitherHalfOfABlock) {
    GameData::Type = GameType::Game_Rally;
    start();
    engine->frame(0);
    hud->rallyButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    // Crashes whose point 2 behind lies in the left half of block 14 (centred at x = 40), at its centre
    // and in its right half.
    for (float crashX : {40.5f, 41.9f, 42.0f, 43.5f}) {
        SCOPED_TRACE(crashX);
        bike()->node().setPosition({crashX, 6, 0});
        control->dieGameStop(false);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME_DIE);
        hud->reviveGameDieButtonFunction();
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
        eng::Vec2 ground = level->block(14)->getPosFunctions({crashX - 2, 0});
        EXPECT_NEAR(bikeRoot().x, crashX - 2, 1e-4) << "not back at the start";
        EXPECT_NEAR(bikeRoot().y, ground.y + 2, 1e-4);
    }
}

// A map's ground ends a few metres past its flag: a bike that finishes at speed brings its panel up before
// it rolls off, and the world stands still under the panel.
TEST_F(GameRun, AFastFinishBringsThePanelUpBeforeTheGroundEndsAndTheWorldStops) {
    GameData::Type = GameType::Game_Rally;
    start();
    engine->frame(0);
    hud->rallyButtonFunction();
    ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    for (int i = 0; i < 60; ++i) engine->frame(0);
    const eng::Json* course = engine->reportValues().get("course");
    ASSERT_TRUE(course) << "the summary names the rally's course";
    EXPECT_EQ(course->asString().size(), 4u) << course->asString();
    EXPECT_EQ(engine->reportValues().get("map"), nullptr) << "a rally rides no map";
    std::optional<float> flag = control->scenes->finishX();
    ASSERT_TRUE(flag);
    eng::Node* panel = engine->scene().find("Game/Canvas/endGameInUI");
    control->LeverClearance();
    engine->frame(0);
    EXPECT_FALSE(panel->activeSelf()) << "short of the flag's run-out, the panel waits";
    bike()->node().setPosition({*flag + GameControl::kFinishRunOut + 1, 20, 0});
    engine->frame(0);
    engine->frame(0);
    EXPECT_TRUE(panel->activeSelf()) << "rolled past the run-out, long before the delay";
    const eng::Vec3 at = bike()->carBody->position();
    for (int i = 0; i < 120; ++i) engine->frame(0);
    EXPECT_EQ(bike()->carBody->position().y, at.y) << "the bike does not drop behind the panel";
    EXPECT_TRUE(engine->scene().stepsPaused());
}

TEST_F(GameRun, ABikeOutsideTheCatalogueOrWithoutATemplateRidesTheJ125) {
    data.write("data/playerData.json", R"({"currectMoto":"Z999","goldCoin":5,"motoList":["J125","Z999"]})");
    start();
    eng::log::Capture log;
    GameData::Type = GameType::Game_Rally;
    hud->rallyButtonFunction();
    ASSERT_NE(bike(), nullptr);
    EXPECT_EQ(bike()->node().name().rfind("J125", 0), 0u) << bike()->node().name();
    EXPECT_TRUE(log.contains("Z999"));
    EXPECT_GE(log.count(eng::log::Level::Error), 1u);
    // The save keeps what the player had.
    EXPECT_EQ(FileOperator::playData->currectMoto, "Z999");
}

namespace {

class Controls : public GameRun {
protected:
    void startOn(const std::string& platform, int w = 1920, int h = 1080) {
        endEngine();
        begin(platform);
        engine->screen().setSize(w, h);
        input = &engine->addModule(std::make_unique<eng::Input>(*engine));
        engine->addModule(std::make_unique<eng::UiModule>());
        ASSERT_TRUE(engine->loadScene("GameScene"));
        control = engine->scene().find("Game")->getComponent<GameControl>();
        hud = engine->scene().find("Game/Canvas")->getComponent<GameUIControl>();
        engine->frame(0);
        hud->rallyButtonFunction();
        for (int i = 0; i < 60; ++i) engine->frame(0);
        ASSERT_EQ(GameControl::State, GameState::IN_GAME);
    }
    float brakeLever() const {
        float z = hud->brake->localEulerAngles().z;
        return z < 180 ? z + 360 : z;
    }
};

}  // namespace

TEST_F(Controls, TheKeyboardWorksTheBikeAndTheGaugesOnEveryDesktop) {
    for (const char* platform : {"LinuxPlayer", "WindowsPlayer", "OSXPlayer"}) {
        startOn(platform);
        SCOPED_TRACE(platform);
        // Space held for 0.1 s: both brakes at 0.5, the lever half way.
        input->injectKey("space", true);
        for (int i = 0; i < 12; ++i) engine->frame(0);
        EXPECT_NEAR(control->windowsBrake, 0.5f, 1e-3);
        EXPECT_NEAR(bike()->BBrake, 0.5f, 1e-3);
        EXPECT_NEAR(bike()->FBrake, 0.5f, 1e-3);
        EXPECT_NEAR(brakeLever(), 349, 0.05f);
        input->injectKey("space", false);
        for (int i = 0; i < 12; ++i) engine->frame(0);
        EXPECT_NEAR(control->windowsBrake, 0, 1e-3);
        // Digit keys pick the gear; the gear text follows the bike.
        input->injectKey("3", true);
        engine->frame(0);
        input->injectKey("3", false);
        engine->frame(0);
        EXPECT_EQ(bike()->Gear, 3);
        EXPECT_EQ(hud->GearText->text, "3");
        endEngine();
    }
}

TEST_F(Controls, ThePhonesRideWithTheTouchPanelAndOtherPlatformsPassNothing) {
    startOn("Android");
    auto* panel = control->multiTouchButton.get();
    panel->throttleMove = {0, 10};  // as if the throttle finger moved 10 px up this frame
    control->GGear = 2;
    control->GameUpdata();
    EXPECT_NEAR(hud->throttleOffsetValue(), 0.06f, 1e-5);
    EXPECT_EQ(bike()->Gear, 2) << "the on-screen gear reaches the bike";
    EXPECT_GT(bike()->Throttle, 0);
    endEngine();

    startOn("WebGLPlayer");
    float before = hud->throttleOffsetValue();
    input->injectKey("w", true);
    input->injectKey("4", true);
    for (int i = 0; i < 10; ++i) engine->frame(0);
    EXPECT_EQ(hud->throttleOffsetValue(), before);
    EXPECT_NE(bike()->Gear, 4);
    EXPECT_EQ(bike()->Throttle, 0);
    EXPECT_EQ(GameControl::State, GameState::IN_GAME) << "the countdown still runs";
    EXPECT_LT(control->currTime, 2400);
}

TEST_F(Controls, OnAPhoneTheBikeStaysClearOfTheHudAndThePads) {
    for (auto [w, h] : {std::pair{2340, 1080}, std::pair{1920, 1080}}) {
        startOn("Android", w, h);
        for (int i = 0; i < 240; ++i) engine->frame(0);  // landed, the camera caught up
        eng::Canvas* canvas = engine->scene().find("Game/Canvas")->getComponent<eng::Canvas>();
        canvas->layout();
        eng::Camera* cam = eng::Camera::main(engine->scene());
        // The rider's seat and both wheels, on the screen.
        std::vector<eng::Vec2> bikePoints;
        for (eng::Node* part : {bike()->carBody.get(), bike()->frontWheel.get(), bike()->rearWheel.get()})
            bikePoints.push_back(cam->worldToScreenPoint(part->position()).xy());
        for (const char* group : {"Game/Canvas/MultiTouch", "Game/Canvas/playGameUI"}) {
            for (auto* rt : engine->scene().find(group)->getComponentsInChildren<eng::RectTransform>()) {
                if (!rt->node().getComponent<eng::Image>()) continue;
                for (eng::Vec2 p : bikePoints)
                    EXPECT_FALSE(rt->containsScreenPoint(p, *cam, canvas->planeDistance))
                        << rt->node().path() << " covers the bike at " << p.x << ", " << p.y << " on " << w
                        << " x " << h;
            }
        }
        endEngine();
    }
}
