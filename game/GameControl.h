#pragma once
// The controller of the game scene, on the root object "Game". Its class-wide game state is read by the bike
// and the level; the rider reports crashes and props to it, the finish flag the end of a run.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/GameState.h"

class GameControl : public eng::Component {
public:
    int DieNumber = 0;      ///< revives in the current run
    float scoreNumber = 0;  ///< score of the current run

    static inline GameState State = GameState::MAIN_INTERFACE;  ///< 0 at program start, kept across scenes

    static GameState GetState() { return State; }
    static void SetGameState(GameState state) { State = state; }

    /// A prop picked up by the rider: its value by its name ("500", "50", "100").
    void PickProps(const std::string& name);
    /// The run ends crashed (type false) or timed out (true).
    void dieGameStop(bool type);
    /// The finish flag was reached.
    void LeverClearance();

    static void describe(eng::Fields<GameControl>& f) {
        f("DieNumber", &GameControl::DieNumber);
        f("scoreNumber", &GameControl::scoreNumber);
    }
};
