/*
 * Gives each game state its enumerator's exact spelling as a string literal, so the caller can
 * keep the pointer and has nothing to free.
 */
#include "game/GameState.h"

const char* gameStateName(GameState s) {
    switch (s) {
        case GameState::MAIN_INTERFACE:
            return "MAIN_INTERFACE";
        case GameState::MAIN_MAP_LIST:
            return "MAIN_MAP_LIST";
        case GameState::MAIN_INTERFASE_SET:
            return "MAIN_INTERFASE_SET";
        case GameState::MAIN_INTERFACE_GARAGE:
            return "MAIN_INTERFACE_GARAGE";
        case GameState::IN_GAME:
            return "IN_GAME";
        case GameState::IN_GAME_DIE:
            return "IN_GAME_DIE";
        case GameState::IN_GAME_EXIT:
            return "IN_GAME_EXIT";
        case GameState::IN_GAME_CLEARANCE:
            return "IN_GAME_CLEARANCE";
        case GameState::IN_GAME_SET:
            return "IN_GAME_SET";
        case GameState::IN_GAME_LOAD:
            return "IN_GAME_LOAD";
        case GameState::IN_GAME_LOAD_OK:
            return "IN_GAME_LOAD_OK";
        case GameState::IN_GAME_PAUSE:
            return "IN_GAME_PAUSE";
    }
    // Reached only by a value cast from outside 0 to 11; a new enumerator needs its own case or it
    // will print as this.
    return "?";
}
