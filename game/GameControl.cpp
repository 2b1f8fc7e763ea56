#include "game/GameControl.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "bike/DriveInput.h"
#include "bike/MotoControl.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/FileOperator.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"
#include "game/KeyBindings.h"
#include "game/MapCatalogue.h"
#include "game/MapGold.h"
#include "game/RunContext.h"
#include "game/SaveNotice.h"
#include "level/CourseCode.h"
#include "level/Prop.h"
#include "level/scene.h"
#include "view/BackGround.h"
#include "view/CameraFollow.h"

DR_COMPONENT(GameControl);

void GameControl::describe(eng::Fields<GameControl>& f) {
    f("multiTouchButton", &GameControl::multiTouchButton);
    f("platformLabel", &GameControl::platformLabel);
    f("DieNumber", &GameControl::DieNumber);
    f("scoreNumber", &GameControl::scoreNumber);
    f("totalTime", &GameControl::totalTime);
    f("GGear", &GameControl::GGear);
    f.method("steeplechaseInit", &GameControl::steeplechaseInit);
    f.method("rallyInit", &GameControl::rallyInit);
    f.method("setExitGame", &GameControl::setExitGame);
    f.method("continueGame", &GameControl::continueGame);
    f.method("pauseGame", &GameControl::pauseGame);
    f.method("restartRun", &GameControl::restartRun);
    f.method("LevelRestart", &GameControl::LevelRestart);
    f.method("exitGameLever", &GameControl::exitGameLever);
    f.method("EndLevel", &GameControl::EndLevel);
    f.method("ResetScene", &GameControl::ResetScene);
    f.method("ExitGame", &GameControl::ExitGame);
    f.method("InterfaceUpdata", &GameControl::InterfaceUpdata);
    f.method("addGear", &GameControl::addGear);
    f.method("subGear", &GameControl::subGear);
}

std::string GameControl::ConvertSecondsToMinutes(int totalSeconds) {
    return eng::format("{0}:{1}", totalSeconds / 60, totalSeconds % 60);
}

// --- lifecycle ----------------------------------------------------------------------------------------

void GameControl::onCreate() {
    platformText = "Platform: " + engine().platform().name();
    if (!getComponentInChildren<GameUIControl>()) {
        // The bike's and the course's test scenes carry a controller only for the rider's and the finish
        // flag's reports; without a HUD it runs no game of its own and leaves the save and frame rate alone.
        passive_ = true;
        eng::log::info("GameControl on " + node().path() +
                       ": no HUD below it; it only takes the reports of a run");
        return;
    }
    // A label of the HUD's canvas, drawn before its panels, so a panel's dimming covers it.
    if (platformLabel) platformLabel->setText(platformText);
    FileOperator::initFunction(engine());
    node().addComponent<SaveNotice>();  // a save that fails says so to the player
    engine().time().setTargetFrameRate(120);
    motoControl.reset(getComponentInChildren<MotoControl>());
    gameUIControl.reset(getComponentInChildren<GameUIControl>());
    cameraFollow.reset(getComponentInChildren<CameraFollow>());
    scenes.reset(getComponentInChildren<::scene>());
    InGameBackGround.reset(getComponentInChildren<BackGround>());
    if (!multiTouchButton)
        eng::log::error("GameControl on " + node().path() + ": the touch panel is not set");
    if (scenes) {
        scenes->roughnessOverride = run().roughness;
        scenes->initFunction();
    } else {
        eng::log::error("GameControl on " + node().path() + ": no level builder (scene) below it");
    }
    if (!cameraFollow) eng::log::error("GameControl on " + node().path() + ": no CameraFollow below it");
}

void GameControl::onStart() {
    if (passive_) return;
    showBackground(false);
    if (cameraFollow) cameraFollow->openCloseFollow(false);
    State = GameState::IN_GAME_LOAD;
    run().lastRunEnd = RunEnd::None;
    if (GameData::Type == GameType::Game_Steeplechase) steeplechaseInit();
}

void GameControl::update() {
    if (passive_ || restarting_)
        return;  // a restart's scene comes at the end of the frame: it starts the run
    if (toMenu_) {
        toMenu_ = false;
        engine().loadScene("UIScene");
        return;
    }
    if (run().startRally) {
        run().startRally = false;
        if (gameUIControl) gameUIControl->rallyButtonFunction();
    }
    pauseKeys();
    switch (State) {
        case GameState::IN_GAME:
            GameUpdata();
            break;
        case GameState::IN_GAME_CLEARANCE:
            if (finishPanelIn_ >= 0 && ((finishPanelIn_ -= engine().time().deltaTime()) <= 0 || ranOut()))
                showFinishPanel();
            break;
        case GameState::IN_GAME_LOAD:
            if (scenes && !scenes->loadError().empty())
                abandonRun("地图“" + GameData::MapName + "”无法载入：", scenes->loadError());
            break;
        case GameState::IN_GAME_LOAD_OK:
            InitMotoOrBack();
            if (State != GameState::IN_GAME) break;  // no bike: the run did not start
            if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
            State = GameState::IN_GAME;
            break;
        default:
            break;
    }
    replays_.update(run().ride.furthestX - run().ride.spawnX);
    reportSummary();
}

void GameControl::onDestroy() {
    if (!passive_) FileOperator::SaveToFile(engine());
}

void GameControl::reportSummary() {
    // Every frame reports; only what changed since this controller's last report is handed over.
    eng::Engine& e = engine();
    const bool all = !reported_.any;
    reported_.any = true;
    if (all || State != reported_.state) e.report("state", gameStateName(reported_.state = State));
    if (all || GameData::Type != reported_.type) {
        reported_.type = GameData::Type;
        e.report("mode", GameData::Type == GameType::Game_Rally ? "rally" : "steeplechase");
    }
    // A rally's ground is its generated course, named by its code; a steeplechase's is the map.
    const bool rally = GameData::Type == GameType::Game_Rally;
    const std::string& ground = rally ? courseCode_ : GameData::MapName;
    if ((all || ground != reported_.map) && !ground.empty())
        e.report(rally ? "course" : "map", reported_.map = ground);
    const auto score = static_cast<int64_t>(scoreNumber);
    if (all || score != reported_.score) e.report("score", reported_.score = score);
    if (all || DieNumber != reported_.revives) e.report("revives", reported_.revives = DieNumber);
    const int gold = FileOperator::playData ? FileOperator::playData->goldCoin : 0;
    if (all || gold != reported_.gold) e.report("gold", reported_.gold = gold);
    if (all || propsNumber != reported_.props) e.report("props", reported_.props = propsNumber);
    const double ran = std::round(static_cast<double>(totalTime - currTime) * 100) / 100;
    if (isRunning && (all || ran != reported_.runSeconds))
        e.report("run_seconds", reported_.runSeconds = ran);
    auto timeLeft = [&](const std::string& left) {
        if (all || left != reported_.timeLeft) e.report("time_left", reported_.timeLeft = left);
    };
    if (multiTouchButton && multiTouchButton->timeTextMesh)
        timeLeft(multiTouchButton->timeTextMesh->text);
    else
        timeLeft(ConvertSecondsToMinutes(static_cast<int>(currTime)));
}

// --- modes and spawns -----------------------------------------------------------------------------------

bool GameControl::loadUnderWay() const {
    return scenes && scenes->loading();
}

void GameControl::steeplechaseInit() {
    if (loadUnderWay()) return;  // a second press would start the load again, with the bar hidden
    totalTime = 900;
    GameData::Type = GameType::Game_Steeplechase;
    showBackground(true);
    if (scenes) scenes->CreatScene();
}

CourseCode GameControl::rallyCourse() {
    if (run().nextCourse) {
        CourseCode again = *run().nextCourse;
        run().nextCourse.reset();
        return again;
    }
    if (run().course) return *run().course;
    CourseCode c;
    const auto& seed = engine().config().seed;  // --seed names the course too
    c.seed =
        seed ? *seed : static_cast<uint64_t>(engine().random().range(0, std::numeric_limits<int>::max()));
    c.roughness = CourseCode::hundredths(scenes ? scenes->sceneFluctua : 0);
    return c;
}

void GameControl::rallyInit() {
    totalTime = 2400;
    GameData::Type = GameType::Game_Rally;
    showBackground(true);
    CourseCode course = rallyCourse();
    courseCode_ = course.text();
    if (scenes) {
        scenes->courseSeed = course.seed;
        scenes->sceneFluctua = course.roughnessValue();
        scenes->CreatScene();
    }
    if (gameUIControl) gameUIControl->showCourse(courseCode_);
    if (replays_.posesOnly()) return startPoseRide(true);
    RestMoto();
    if (!motoControl) {
        abandonRun("没有可骑的车：", noBikeReason());
        return;
    }
    placeMoto(0, 0, 4, true);
    runBegins();
    State = GameState::IN_GAME;
    run().lastRunEnd = RunEnd::None;
    if (cameraFollow) cameraFollow->openCloseFollow(true);
    StartCountdown();
    replays_.runStarted(motoControl.get(), courseCode_);
}

void GameControl::InitMotoOrBack() {
    if (gameUIControl) gameUIControl->showCourse("");
    if (replays_.posesOnly()) return startPoseRide(false);
    RestMoto();
    if (!motoControl) {
        abandonRun("没有可骑的车：", noBikeReason());
        return;
    }
    placeMoto(0, 0, 8, false);
    runBegins();
    State = GameState::IN_GAME;
    run().lastRunEnd = RunEnd::None;
    if (cameraFollow) cameraFollow->openCloseFollow(true);
    StartCountdown();
    replays_.runStarted(motoControl.get(), "");
}

void GameControl::startPoseRide(bool adoptScene) {
    ReplayGhost* rider = replays_.startPoses();
    if (!rider) {
        abandonRun("录像无法播放：", "its bike cannot be drawn");
        return;
    }
    eng::Node* body = rider->node().find("carBody");
    if (cameraFollow) cameraFollow->target.reset(body);
    if (scenes) {
        scenes->PlayCharset.reset(body);
        if (adoptScene) scenes->adoptCharsetSetScene();
    }
    State = GameState::IN_GAME;
    run().lastRunEnd = RunEnd::None;
    if (cameraFollow) cameraFollow->openCloseFollow(true);
    StartCountdown();
}

void GameControl::runBegins() {
    run().ride.reset();
    propsNumber = 0;
    finishPanelIn_ = -1;
    guideRunStarted();
}

void GameControl::guideRunStarted() {
    const float x = motoControl ? motoControl->node().position().x : 0.0f;
    std::optional<float> finish = scenes ? scenes->finishX() : std::nullopt;
    RunGuide::Keys keys;
    if (const eng::Input* in = engine().module<eng::Input>()) {
        auto label = [&](const char* defaultKey) {
            return in->keyLabel(KeyBindings::boundTo(*in, defaultKey));
        };
        keys = {label("e"), label("w"), label("left"), label("right")};
    }
    guide_.runStarted(x, finish, DriveInput::modeFor(engine().platform()) == DriveInput::Mode::Touch, keys);
}

void GameControl::raceBest() {
    run().raceGhost = true;
    EndLevel();
    engine().loadScene("GameScene");
}

RunContext& GameControl::run() const {
    return RunContext::of(engine());
}

std::string GameControl::motoToRide() const {
    std::string name = run().bike;
    if (name.empty() && FileOperator::playData) name = FileOperator::playData->currectMoto;
    const auto& list = GameData::motoList;
    if (std::find(list.begin(), list.end(), name) == list.end()) {
        eng::log::error("The bike \"" + name + "\" is not in the catalogue: riding the " +
                        MotoControl::kFallbackBike + " instead");
        name = MotoControl::kFallbackBike;
    }
    return name;
}

void GameControl::RestMoto() {
    dropMoto();
    // A missing or unusable template is logged by Spawn, which builds the J125 instead.
    spawnProblem_.clear();
    MotoControl* m = MotoControl::Spawn(scene(), motoToRide(), nullptr, &spawnProblem_);
    if (m && !m->InitFunction(node())) {
        spawnProblem_ = "Bike \"" + m->node().name() + "\" cannot be assembled: " + m->templateProblem();
        scene().destroy(&m->node());
        m = nullptr;
    }
    if (m) m->addObserver(run().ride);
    motoControl.reset(m);
    replays_.bikeSpawned(m);
    if (cameraFollow) cameraFollow->target.reset(m ? &m->node() : nullptr);
    GGear = 1;
    // A new bike's desktop brake starts released: the brake key, if it is held now, ramps it on again.
    windowsBrakeSwitch = false;
    windowsBrake = 0;
}

void GameControl::placeMoto(float x, float y, float lift, bool adoptScene) {
    MotoControl* m = motoControl.get();
    if (!m || !scenes) {
        eng::log::error("GameControl: no bike or no level to place the bike on");
        return;
    }
    eng::Vec2 p = scenes->GetColliderPos({x, y});
    eng::Vec3 at = m->node().position();
    m->node().setPosition({p.x, p.y + lift, at.z});
    scenes->PlayCharset.reset(&m->node());
    if (adoptScene) scenes->adoptCharsetSetScene();
}

void GameControl::dropMoto() {
    if (MotoControl* m = motoControl.get()) {
        m->node().setActive(false);
        scene().destroy(&m->node());
    }
    motoControl.reset();
}

void GameControl::showBackground(bool on) {
    if (InGameBackGround) InGameBackGround->node().setActive(on);
}

// --- the countdown --------------------------------------------------------------------------------------

void GameControl::StartCountdown() {
    currTime = totalTime;
    isRunning = true;
    isPaused = false;
}

void GameControl::StopCountdown() {
    isRunning = false;
}

void GameControl::PauseCountdown() {
    if (isPaused) return;
    isPaused = true;
    pauseTime = currTime;
}

void GameControl::ResumeCountdown() {
    if (!isPaused) return;
    isPaused = false;
    currTime = pauseTime;
}

void GameControl::countdownStep() {
    if (!isRunning || isPaused) return;
    currTime -= engine().time().deltaTime();
    if (currTime <= 0) {
        currTime = 0;
        isRunning = false;
        dieGameStop(true);
    }
    // The label shows whole seconds: its text is made again only when they change (or the label does).
    const int seconds = static_cast<int>(currTime);
    MultiTouchButtonMonitor* panel = multiTouchButton.get();
    if (!panel) return;
    eng::Text* label = panel->timeTextMesh.get();
    if (seconds == shownSeconds_ && label == shownOn_.get() && label) return;
    panel->setTimeUIText(ConvertSecondsToMinutes(seconds));
    shownSeconds_ = seconds;
    shownOn_.reset(label);
}

void GameControl::GameUpdata() {
    countdownStep();
    if (replays_.posesOnly()) {
        if (State == GameState::IN_GAME && replays_.posesOver(totalTime - currTime)) LeverClearance();
        return;
    }
    MotoControl* m = motoControl.get();
    if (!m) return;
    lastMotoPos_ = m->node().position();
    // A replay being watched is no ride of the player's: it shows no hint and leaves the save alone.
    PlayData* save = run().replay ? nullptr : FileOperator::playData.get();
    if (gameUIControl && guide_.update(*gameUIControl, lastMotoPos_.x, scoreNumber, save))
        FileOperator::SaveToFile(engine());
    if (replays_.riding()) {  // the replay's steps drive the bike: the dials show it
        MotoInformation info = m->getInformation();
        if (gameUIControl) gameUIControl->setPointerGear(info.rpmEngine, info.speedP, info.Gear);
        return;
    }
    DriveCommand cmd;
    switch (DriveInput::modeFor(engine().platform())) {
        case DriveInput::Mode::Desktop: {
            auto* input = engine().module<eng::Input>();
            if (!input) return;
            cmd =
                DriveInput::desktop(*input, engine().time().deltaTime(), MultiTouchButtonMonitor::FbrakeTime,
                                    m->getInformation().Gear, windowsBrakeSwitch, windowsBrake);
            break;
        }
        case DriveInput::Mode::Touch: {
            if (!multiTouchButton) return;
            TouchDrive panel;
            panel.clutchDrag = multiTouchButton->clutchMove;
            panel.throttleDrag = multiTouchButton->throttleMove;
            panel.leanDrag = multiTouchButton->MoveLMove;
            panel.rearBrake = MultiTouchButtonMonitor::BbrakePower;
            panel.frontBrake = MultiTouchButtonMonitor::FbrakePower;
            panel.gear = GGear;
            cmd = DriveInput::touch(panel);
            break;
        }
        case DriveInput::Mode::None:
            return;  // no controls on this platform: the bike keeps its last inputs
    }
    if (gameUIControl) gameUIControl->ControlFunction(cmd.hudClutch, cmd.hudBrake, cmd.hudThrottle);
    DriveInput::drive(*m, cmd);
    MotoInformation info = m->getInformation();
    if (gameUIControl) gameUIControl->setPointerGear(info.rpmEngine, info.speedP, info.Gear);
}

void GameControl::addGear() {
    if (GGear <= 4) GGear += 1;
}

void GameControl::subGear() {
    if (GGear >= 2) GGear -= 1;
}

// --- the end of a run -----------------------------------------------------------------------------------

void GameControl::payScore() {
    if (!FileOperator::playData) return;
    double score = std::floor(std::max(scoreNumber, 0.0f));
    // A player's map pays its gold once a day (MapGold); the game's own maps and rallies pay the score.
    if (GameData::Type == GameType::Game_Steeplechase && !MapCatalogue::isBuiltIn(GameData::MapName)) {
        const std::string& day = RunContext::of(engine()).mapGoldDay;
        score = MapGold::pay(engine(), GameData::MapName, static_cast<int>(std::min(score, 1e9)),
                             day.empty() ? MapGold::today() : day);
    }
    // The balance stays inside 0 ... 2^31 - 1 however large it was.
    double sum = static_cast<double>(FileOperator::playData->goldCoin) + score;
    FileOperator::playData->goldCoin =
        static_cast<int>(std::clamp(sum, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

void GameControl::PickProps(const std::string& name) {
    scoreNumber += static_cast<float>(Prop::valueOf(name));
    ++propsNumber;
}

RunFigures GameControl::figures() const {
    const RideRecord& ride = run().ride;
    RunFigures f;
    f.seconds = std::max(static_cast<double>(totalTime - currTime), 0.0);
    f.distance = ride.distance();
    f.topSpeedKmh = ride.topSpeedKmh;
    f.airtime = ride.air.airtime;
    f.flips = ride.air.flips;
    f.props = propsNumber;
    return f;
}

void GameControl::dieGameStop(bool type) {
    if (State != GameState::IN_GAME) return;
    if (type && motoControl) motoControl->MotoRestData();
    State = GameState::IN_GAME_DIE;
    run().ended(type ? RunEnd::Timeout : RunEnd::Crash);
    replays_.event(ReplayEvent::Kind::Crash);
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_DIE);
        gameUIControl->setDieGameUI(ConvertSecondsToMinutes(static_cast<int>(currTime)), DieNumber,
                                    scoreNumber, type);
        gameUIControl->setFigures(figures());
    }
    PauseCountdown();
}

void GameControl::LeverClearance() {
    // Any state finishes the level, but a finished run is paid once only.
    if (State == GameState::IN_GAME_CLEARANCE) return;
    // The bike rolls on over the line with its wheels free; its controls are put back when the panel shows.
    if (motoControl) motoControl->coast();
    stopWorld(false);
    State = GameState::IN_GAME_CLEARANCE;
    run().ended(RunEnd::Finish);
    finishLines_ =
        replays_.finished(static_cast<int>(scoreNumber), DieNumber, run().ride.furthestX - run().ride.spawnX);
    finishTime_ = ConvertSecondsToMinutes(static_cast<int>(totalTime - currTime));
    // The play widgets show until the finish panel comes up; a crash panel that was up goes with its cover.
    if (gameUIControl) {
        gameUIControl->leaveResultPanel();
        gameUIControl->setInterface(GameState::IN_GAME);
    }
    finishPanelIn_ = kFinishPanelDelay;
    finishX_ = scenes ? scenes->finishX() : std::nullopt;
    if (!run().replay) payScore();  // watching a replay earns nothing
    PauseCountdown();
}

bool GameControl::ranOut() const {
    if (!motoControl || !motoControl->carBody || !finishX_) return false;
    return motoControl->carBody->position().x > *finishX_ + kFinishRunOut;
}

void GameControl::showFinishPanel() {
    finishPanelIn_ = -1;
    if (motoControl) motoControl->MotoRestData();
    // The world stands still under the panel: a map's ground may end a few metres past the flag, and a bike
    // rolling on would drop off it behind the panel.
    stopWorld(true);
    if (!gameUIControl) return;
    gameUIControl->setInterface(GameState::IN_GAME_CLEARANCE);
    gameUIControl->setEndGameUI(finishTime_, DieNumber, scoreNumber);
    gameUIControl->setEndRecord(finishLines_.text, finishLines_.canRace);
    gameUIControl->setFigures(figures());
}

void GameControl::setExitGame() {
    if (!replays_.viewerMayAct()) {  // the viewer of a ridden replay leaves it
        EndLevel();
        engine().loadScene("UIScene");
        return;
    }
    if (State != GameState::IN_GAME) return;
    replays_.event(ReplayEvent::Kind::ExitQuestion);
    if (motoControl) motoControl->MotoRestData();
    State = GameState::IN_GAME_EXIT;
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_EXIT);
        gameUIControl->setExitGameUI(ConvertSecondsToMinutes(static_cast<int>(currTime)), DieNumber,
                                     scoreNumber);
        gameUIControl->setFigures(figures());
    }
    PauseCountdown();
    // A ridden replay's question is followed by its continue at the steps it was recorded at: the world it
    // recorded may have run on in between, so only the player's own question stops it.
    if (!replays_.riding()) stopWorld(true);
}

void GameControl::pauseGame() {
    if (State != GameState::IN_GAME) return;
    // Nothing of the bike changes: the run goes on from the very step it stopped at, and the replay being
    // recorded (or ridden) has no step between the pause and the continue.
    State = GameState::IN_GAME_PAUSE;
    stopWorld(true);
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_PAUSE);
        gameUIControl->setPauseGameUI(ConvertSecondsToMinutes(static_cast<int>(currTime)), DieNumber,
                                      scoreNumber);
        gameUIControl->setFigures(figures());
    }
    PauseCountdown();
}

void GameControl::continueGame() {
    const bool fromPause = State == GameState::IN_GAME_PAUSE;
    if (!fromPause && !replays_.viewerMayAct()) return;
    stopWorld(false);
    if (!fromPause) {
        replays_.event(ReplayEvent::Kind::Continue);
        if (motoControl) motoControl->MotoRestData();
    }
    State = GameState::IN_GAME;
    if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
    ResumeCountdown();
}

void GameControl::pauseKeys() {
    if (State != GameState::IN_GAME && State != GameState::IN_GAME_PAUSE) return;
    auto* input = engine().module<eng::Input>();
    if (!input) return;
    if (!input->getKeyDown("escape") && !input->getKeyDown("ac back") && !input->getKeyDown("gamepad start"))
        return;
    if (State == GameState::IN_GAME) {
        pauseGame();
    } else {
        if (gameUIControl) gameUIControl->continueButtonFunction();
    }
}

void GameControl::stopWorld(bool stop) {
    if (scene().stepsPaused() == stop) return;
    scene().setStepsPaused(stop);
    // The engine's sound stands still with the world (its loop starts again when the run goes on).
    eng::AudioSource* sound = motoControl ? motoControl->motoAudioSoure.get() : nullptr;
    if (!sound) return;
    if (stop)
        sound->stop();
    else
        sound->play();
}

void GameControl::restartRun() {
    if (passive_) return;
    RunContext& r = run();
    const bool rally = GameData::Type == GameType::Game_Rally;
    const std::string course = courseCode_;
    if (State == GameState::IN_GAME_CLEARANCE)
        EndLevel();  // the finish paid already
    else
        exitGameLever();
    if (rally) {
        // The same course, for the next rally only; a replay being watched names its own again.
        if (!r.replay) r.nextCourse = CourseCode::parse(course);
        r.startRally = true;
    }
    restarting_ = true;
    engine().loadScene("GameScene");
}

void GameControl::LevelRestart() {
    if (State != GameState::IN_GAME_DIE || !replays_.viewerMayAct()) return;
    replays_.event(ReplayEvent::Kind::Revive);
    DieNumber += 1;
    State = GameState::IN_GAME;
    run().lastRunEnd = RunEnd::None;
    if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
    eng::Vec3 q = motoControl ? motoControl->node().position() : lastMotoPos_;
    RestMoto();
    if (!motoControl) {
        abandonRun("没有可骑的车：", noBikeReason());
        return;
    }
    placeMoto(q.x - 2, q.y, 2, true);
    if (gameUIControl) gameUIControl->RestGame();
    if (multiTouchButton) multiTouchButton->resetButton();
    ResumeCountdown();
    scoreNumber = std::max(scoreNumber - 200, 0.0f);
}

void GameControl::exitGameLever() {
    stopWorld(false);
    replays_.left();
    dropMoto();
    if (scenes) scenes->clearScene();
    State = GameState::MAIN_INTERFACE;
    run().ended(RunEnd::Left);
    if (!run().replay) payScore();
    DieNumber = 0;
    scoreNumber = 0;
    FileOperator::SaveToFile(engine());
}

void GameControl::EndLevel() {
    stopWorld(false);
    finishPanelIn_ = -1;
    replays_.left();
    dropMoto();
    if (scenes) scenes->clearScene();
    State = GameState::MAIN_INTERFACE;
    run().ended(RunEnd::Left);
}

std::string GameControl::noBikeReason() const {
    return spawnProblem_.empty() ? std::string("the bike does not build") : spawnProblem_;
}

void GameControl::abandonRun(const std::string& headline, const std::string& why) {
    eng::log::error("Back to the map list: " + headline + why);
    replays_.left();
    dropMoto();
    if (scenes) scenes->clearScene();
    StopCountdown();
    State = GameState::MAIN_INTERFACE;
    run().leaveMessage = headline + "\n" + why;
    engine().reportFailure(headline + why);
    toMenu_ = true;  // in the next update: the callers (a button, a test) may still use this scene now
}

void GameControl::ResetScene() {
    if (scenes) scenes->clearScene();
}

void GameControl::ExitGame() {
    engine().quit();
}

void GameControl::InterfaceUpdata() {
    if (cameraFollow) cameraFollow->node().setPosition({0, 0, -1});
}
