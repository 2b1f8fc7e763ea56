#include "game/GameControl.h"

#include "engine/core/Registry.h"

DR_COMPONENT(GameControl);

void GameControl::PickProps(const std::string& name) {
    if (name.find("500") != std::string::npos) scoreNumber += 500;
    if (name.find("50") != std::string::npos) scoreNumber += 50;
    if (name.find("100") != std::string::npos) scoreNumber += 100;
}

void GameControl::dieGameStop(bool) {
    if (State != GameState::IN_GAME) return;
    State = GameState::IN_GAME_DIE;
}

void GameControl::LeverClearance() {
    State = GameState::IN_GAME_CLEARANCE;
}
