#include "game/GameControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Gui.h"
#include "frontend/MultiTouchButtonMonitor.h"
#include "game/FileOperator.h"
#include "game/GameData.h"
#include "game/GameUIControl.h"

DR_COMPONENT(GameControl);

void GameControl::describe(eng::Fields<GameControl>& f) {
    f("multiTouchButton", &GameControl::multiTouchButton);
    f("DieNumber", &GameControl::DieNumber);
    f("scoreNumber", &GameControl::scoreNumber);
    f("totalTime", &GameControl::totalTime);
    f("GGear", &GameControl::GGear);
    f.method("steeplechaseInit", &GameControl::steeplechaseInit);
    f.method("rallyInit", &GameControl::rallyInit);
    f.method("setExitGame", &GameControl::setExitGame);
    f.method("continueGame", &GameControl::continueGame);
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

std::string GameControl::motoPrefabPath(const std::string& name) {
    return "Prefabs/motoPrefabs/" + name + "moto";
}

// --- lifecycle ----------------------------------------------------------------------------------------

void GameControl::onCreate() {
    platformText = "Platform: " + engine().platform().name();
    FileOperator::initFunction();
    engine().time().setTargetFrameRate(120);
    gameUIControl.reset(getComponentInChildren<GameUIControl>());
    if (!gameUIControl) eng::log::error("GameControl on " + node().path() + ": no GameUIControl below it");
    if (!multiTouchButton)
        eng::log::error("GameControl on " + node().path() + ": the touch panel is not set");
}

void GameControl::onStart() {
    showBackground(false);
    State = GameState::IN_GAME_LOAD;
    if (GameData::Type == GameType::Game_Steeplechase) steeplechaseInit();
}

void GameControl::update() {
    switch (State) {
        case GameState::IN_GAME:
            GameUpdata();
            break;
        case GameState::IN_GAME_LOAD_OK:
            InitMotoOrBack();
            if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
            State = GameState::IN_GAME;
            break;
        default:
            break;
    }
    reportSummary();
}

void GameControl::onGui() {
    eng::gui::label({20, 20, 500, 100}, platformText);
}

void GameControl::onDestroy() {
    FileOperator::SaveToFile();
}

void GameControl::reportSummary() {
    eng::Engine& e = engine();
    e.report("state", gameStateName(State));
    e.report("mode", GameData::Type == GameType::Game_Rally ? "rally" : "steeplechase");
    e.report("map", GameData::MapName);
    e.report("score", static_cast<int64_t>(scoreNumber));
    e.report("revives", DieNumber);
    e.report("gold", FileOperator::playData ? FileOperator::playData->goldCoin : 0);
    std::string left = ConvertSecondsToMinutes(static_cast<int>(currTime));
    if (multiTouchButton && multiTouchButton->timeTextMesh) left = multiTouchButton->timeTextMesh->text;
    e.report("time_left", left);
}

// --- modes and spawns -----------------------------------------------------------------------------------

void GameControl::steeplechaseInit() {
    totalTime = 900;
    GameData::Type = GameType::Game_Steeplechase;
    showBackground(true);
}

void GameControl::rallyInit() {
    totalTime = 2400;
    GameData::Type = GameType::Game_Rally;
    showBackground(true);
    RestMoto();
    placeMoto(0, 0, 4, true);
    State = GameState::IN_GAME;
    StartCountdown();
}

void GameControl::InitMotoOrBack() {
    RestMoto();
    placeMoto(0, 0, 8, false);
    State = GameState::IN_GAME;
    StartCountdown();
}

void GameControl::RestMoto() {
    dropMoto();
    GGear = 1;
}

void GameControl::placeMoto(float, float, float, bool) {}

void GameControl::dropMoto() {}

void GameControl::showBackground(bool) {}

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
    if (multiTouchButton)
        multiTouchButton->setTimeUIText(ConvertSecondsToMinutes(static_cast<int>(currTime)));
}

void GameControl::GameUpdata() {
    countdownStep();
}

void GameControl::addGear() {
    if (GGear <= 4) GGear += 1;
}

void GameControl::subGear() {
    if (GGear >= 2) GGear -= 1;
}

// --- the end of a run -----------------------------------------------------------------------------------

void GameControl::PickProps(const std::string& name) {
    if (name.find("500") != std::string::npos) scoreNumber += 500;
    if (name.find("50") != std::string::npos) scoreNumber += 50;
    if (name.find("100") != std::string::npos) scoreNumber += 100;
}

void GameControl::dieGameStop(bool type) {
    if (State != GameState::IN_GAME) return;
    State = GameState::IN_GAME_DIE;
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_DIE);
        gameUIControl->setDieGameUI(ConvertSecondsToMinutes(static_cast<int>(currTime)), DieNumber,
                                    scoreNumber, type);
    }
    PauseCountdown();
}

void GameControl::LeverClearance() {
    State = GameState::IN_GAME_CLEARANCE;
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_CLEARANCE);
        gameUIControl->setEndGameUI(ConvertSecondsToMinutes(static_cast<int>(totalTime - currTime)),
                                    DieNumber, scoreNumber);
    }
    if (FileOperator::playData) FileOperator::playData->goldCoin += static_cast<int>(scoreNumber);
    PauseCountdown();
}

void GameControl::setExitGame() {
    if (State != GameState::IN_GAME) return;
    State = GameState::IN_GAME_EXIT;
    if (gameUIControl) {
        gameUIControl->setInterface(GameState::IN_GAME_EXIT);
        gameUIControl->setExitGameUI(ConvertSecondsToMinutes(static_cast<int>(currTime)), DieNumber,
                                     scoreNumber);
    }
    PauseCountdown();
}

void GameControl::continueGame() {
    State = GameState::IN_GAME;
    if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
    ResumeCountdown();
}

void GameControl::LevelRestart() {
    if (State != GameState::IN_GAME_DIE) return;
    DieNumber += 1;
    State = GameState::IN_GAME;
    if (gameUIControl) gameUIControl->setInterface(GameState::IN_GAME);
    RestMoto();
    if (gameUIControl) gameUIControl->RestGame();
    if (multiTouchButton) multiTouchButton->resetButton();
    ResumeCountdown();
    scoreNumber = std::max(scoreNumber - 200, 0.0f);
}

void GameControl::exitGameLever() {
    dropMoto();
    State = GameState::MAIN_INTERFACE;
    if (FileOperator::playData) FileOperator::playData->goldCoin += static_cast<int>(scoreNumber);
    DieNumber = 0;
    scoreNumber = 0;
    FileOperator::SaveToFile();
}

void GameControl::EndLevel() {
    dropMoto();
    State = GameState::MAIN_INTERFACE;
}

void GameControl::ResetScene() {}

void GameControl::ExitGame() {
    engine().quit();
}

void GameControl::InterfaceUpdata() {}
