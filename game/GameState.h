#pragma once
// The game state, shared by every subsystem of the game scene (held in GameControl::State).

enum class GameState {
    MAIN_INTERFACE = 0,
    MAIN_MAP_LIST = 1,
    MAIN_INTERFASE_SET = 2,
    MAIN_INTERFACE_GARAGE = 3,
    IN_GAME = 4,
    IN_GAME_DIE = 5,
    IN_GAME_EXIT = 6,
    IN_GAME_CLEARANCE = 7,
    IN_GAME_SET = 8,
    IN_GAME_LOAD = 9,
    IN_GAME_LOAD_OK = 10,
    IN_GAME_PAUSE = 11,  ///< the player paused the run (Esc, the phone's back button): the pause panel shows
};

/// The name of a state as the code spells it ("IN_GAME"), for log lines and the headless summary.
const char* gameStateName(GameState s);
