#pragma once
// The controller of the game scene. Its class-wide game state is read by the bike and the level.
#include "game/GameState.h"

class GameControl {
public:
    static inline GameState State = GameState::MAIN_INTERFACE;  ///< 0 at program start, kept across scenes

    static GameState GetState() { return State; }
    static void SetGameState(GameState state) { State = state; }
};
